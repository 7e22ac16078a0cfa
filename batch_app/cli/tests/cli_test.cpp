// The command line end to end: the built program run on real files and fixtures, its exit
// status, its lines and the files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "command_line_fixture.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace command_line_test;

// Runs the built program through the shell and compares its exit status, its two output streams
// and the files it leaves with fixed expectations. Each test gets an empty folder; Real or Write
// puts inputs there, and Run starts the program inside it, which is why arguments and expected
// messages use relative paths. Across the tests, status 0 means that no file failed, 1 that at
// least one did or that the output folder could not be made, and 2 that the arguments were
// refused. Real files may be absent, so REQUIRE has to come before the first Run that depends on
// one, or a missing input would look like a failure of the program.
TEST_F(CommandLine, HelpAndUsageErrors) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("convert"), std::string::npos);
  EXPECT_NE(Run({"convert", "--help"}).out.find("--skip-existing"), std::string::npos);
  // No command, no file, an unknown command, an unknown encoding, two options that exclude each
  // other, zero jobs, a separator of two characters, and pages without a file. No a.wk4 exists in
  // the folder, so a run that got past its arguments would report a missing file with status 1
  // instead of 2.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {},
           {"convert"},
           {"frobnicate"},
           {"convert", "-e", "EBCDIC", "a.wk4"},
           {"convert", "--overwrite", "--skip-existing", "a.wk4"},
           {"convert", "-j", "0", "a.wk4"},
           {"convert", "-s", "ab", "a.wk4"},
           {"pages"},
       }) {
    EXPECT_EQ(Run(arguments).exitStatus, 2) << ::testing::PrintToString(arguments);
  }
}

TEST_F(CommandLine, ListsTheSeventeenEncodings) {
  Outcome listed = Run({"convert", "--list-encodings"});
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(Lines(listed.out).size(), 17u);
  // The newline in the pattern ties the match to the end of a line, so a longer name that merely
  // starts this way does not pass.
  EXPECT_NE(listed.out.find("Shift_JIS-2004\n"), std::string::npos);
}

TEST_F(CommandLine, ConvertsRealFilesWithAwkwardNames) {
  // Spaces and letters beyond ASCII appear in the file names, and the output folder has a space
  // too. Run uses the C locale unless told otherwise, so these UTF-8 names have to come through
  // unchanged without help from the locale.
  fs::path wk4 = Real("wk4/sheetjs-CRLFR9.WK4", "in/Haushalt März 2024.wk4");
  fs::path lotus123 = Real("123/opf-testLotus123-lotusftp.123", "in/人口 data.123");
  REQUIRE(wk4);
  REQUIRE(lotus123);
  Outcome converted = Run({"convert", "-o", "out put", "in"});
  EXPECT_EQ(converted.exitStatus, 0) << converted.out << converted.err;
  EXPECT_EQ(Lines(converted.out).size(), 2u);
  EXPECT_NE(
      converted.out.find("converted: in/Haushalt März 2024.wk4 -> out put/Haushalt März 2024.txt"),
      std::string::npos);
  EXPECT_NE(Read(folder_ / "out put/Haushalt März 2024.txt").find("\"Formula\""),
            std::string::npos);
  EXPECT_NE(Read(folder_ / "out put/人口 data.txt").find("PREFECTURE"), std::string::npos);
  // The summary goes to standard error, apart from the one line per file on standard output that
  // is counted above.
  EXPECT_NE(converted.err.find("2 converted, 0 empty, 0 failed, 0 skipped"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(folder_ / "out put")) {
    EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();  // no partial files left
  }
}

TEST_F(CommandLine, BadInputIsNamedAndTheOtherFilesStillConvert) {
  fs::path good = Real("wk4/sheetjs-CRLFR9.WK4", "mixed/good.wk4");
  REQUIRE(good);
  REQUIRE(Real("wk1/sheetjs-CRLFR9.WK1", "mixed/old.wk1"));
  REQUIRE(Real("wk3/123elf-bug103-damaged.wk3", "damaged.wk3"));
  Write(folder_ / "mixed/notes.txt.wk4", "not a spreadsheet\n");
  Write(folder_ / "fake.123", "not a spreadsheet either\n");
  // A folder and single files are mixed in one call. Six inputs result: three from mixed, then
  // fake.123, missing.wk4 and damaged.wk3.
  Outcome outcome =
      Run({"convert", "-o", "out", "mixed", "fake.123", "missing.wk4", "damaged.wk3"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.out.find("failed: fake.123: not a Lotus file"), std::string::npos);
  EXPECT_NE(outcome.out.find("failed: missing.wk4: no such file or folder"), std::string::npos);
  // The pattern stops after the colon, so the wording of the reason may change without breaking
  // this test.
  EXPECT_NE(outcome.out.find("failed: damaged.wk3: "), std::string::npos);
  // A file with a Lotus name gets its line even when it is not one.
  EXPECT_NE(outcome.out.find("failed: mixed/notes.txt.wk4: not a Lotus file"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder_ / "out/good.txt"));
  EXPECT_NE(Read(folder_ / "out/old.txt").find("\"Formula\",\"abcdef\""), std::string::npos);
  EXPECT_EQ(outcome.out.find("failed: mixed/old.wk1"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "out/damaged.txt"));
  // Of the six inputs two convert, so the folder holds good.txt and old.txt and nothing from the
  // four that failed, under a final or a temporary name.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 2);
}

TEST_F(CommandLine, ExistingTargetsAreReplacedOnlyWithConsent) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  struct Case {
    std::vector<std::string> options;
    int exitStatus;
    bool replaced;
    const char* line;
  };
  // With neither option an existing target is a failure, with --skip-existing it is a skip that
  // leaves the status at 0, and with --overwrite it is replaced. The leading ./ shows that without
  // -o the target lands in the folder of its source.
  const Case cases[] = {
      {{}, 1, false, "failed: Book.wk4: ./Book.txt already exists; not replaced"},
      {{"--skip-existing"}, 0, false, "skipped: Book.wk4: ./Book.txt already exists"},
      {{"--overwrite"}, 0, true, "converted: Book.wk4 -> ./Book.txt"},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, so that no case depends on what the one before it left in
    // Book.txt.
    Write(folder_ / "Book.txt", "old text");
    std::vector<std::string> arguments = {"convert", "Book.wk4"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.out;
    EXPECT_NE(outcome.out.find(c.line), std::string::npos) << outcome.out;
    EXPECT_EQ(Read(folder_ / "Book.txt") != "old text", c.replaced);
  }
}

TEST_F(CommandLine, TwoSourcesNeverShareATargetNorReplaceThemselves) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "a/Book.wk4"));
  Real("123/sheetjs-CRLFR9.123", "b/Book.123");
  Real("wk4/sheetjs-crlfq9.wk4", "c/Sheet.txt");
  // Both sources lose their extension and arrive at out/Book.txt. The first one named gets the
  // target and the second fails, rather than overwriting a result of the same run.
  Outcome outcome = Run({"convert", "-o", "out", "a/Book.wk4", "b/Book.123"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.out.find("converted: a/Book.wk4 -> out/Book.txt"), std::string::npos);
  EXPECT_NE(
      outcome.out.find("failed: b/Book.123: another file of this run also writes out/Book.txt"),
      std::string::npos);
  // With the old extension kept, the two targets become Book.wk4.txt and Book.123.txt, so the
  // clash is gone and both convert.
  Outcome apart = Run({"convert", "-o", "apart", "--keep-extension", "a/Book.wk4", "b/Book.123"});
  EXPECT_EQ(apart.exitStatus, 0) << apart.out;
  EXPECT_TRUE(fs::exists(folder_ / "apart/Book.wk4.txt"));
  EXPECT_TRUE(fs::exists(folder_ / "apart/Book.123.txt"));
  // The source is a Lotus file that already ends in .txt, so its target is its own path. Consent
  // to overwrite must not extend to the source.
  Outcome itself = Run({"convert", "--overwrite", "c/Sheet.txt"});
  EXPECT_EQ(itself.exitStatus, 1);
  EXPECT_NE(itself.out.find("would replace the source"), std::string::npos);
  // An unchanged size shows that the refusal came before the source was opened for writing, which
  // would have truncated it.
  EXPECT_EQ(fs::file_size(folder_ / "c/Sheet.txt"), 2720u);
}

TEST_F(CommandLine, OptionsReachTheText) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  Outcome plain = Run({"convert", "-o", "plain", "Book.wk4"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.out;
  Outcome shaped = Run({"convert", "-o", "shaped", "-s", ";", "--unquoted", "Book.wk4"});
  ASSERT_EQ(shaped.exitStatus, 0) << shaped.out;
  EXPECT_NE(Read(folder_ / "plain/Book.txt").find("\"Normal\",\"abc"), std::string::npos);
  // Starting the pattern with the line end proves that no quotation mark stands before Normal; the
  // text alone would also be found inside a quoted field.
  EXPECT_NE(Read(folder_ / "shaped/Book.txt").find("\r\nNormal;abc"), std::string::npos);
  Outcome utf16 = Run({"convert", "-o", "utf16", "-e", "UTF-16", "-b", "little", "Book.wk4"});
  ASSERT_EQ(utf16.exitStatus, 0);
  // FF FE is the byte order mark of UTF-16 in little-endian order, so these two bytes confirm both
  // the encoding and the -b option.
  EXPECT_EQ(Read(folder_ / "utf16/Book.txt").substr(0, 2), "\xFF\xFE");
}

TEST_F(CommandLine, TheBudgetCutsTheTextAndKeepsIt) {
  REQUIRE(Real("123/opf-testLotus123-lotusftp.123", "Big.123"));
  // Reaching the budget is not a failure: the status stays 0, and the line for the file says that
  // it was cut instead of converted.
  Outcome outcome = Run({"convert", "-o", "out", "--budget", "10", "Big.123"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.out;
  EXPECT_NE(outcome.out.find("cut at the output budget: Big.123 -> out/Big.txt"),
            std::string::npos);
  // An upper bound, since the cut may fall short of the limit. file_size throws when the file is
  // missing, so this also demands that the shortened text was kept.
  EXPECT_LE(fs::file_size(folder_ / "out/Big.txt"), 10u);
}

TEST_F(CommandLine, TheTimeSuffixNamesTheTarget) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book1.wk4"));
  Outcome outcome = Run({"convert", "-t", "-o", "out", "Book1.wk4"});
  EXPECT_EQ(outcome.exitStatus, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "out")) {
    names.push_back(entry.path().filename().string());
  }
  // An ASSERT, because names[0] below must not be read from an empty list.
  ASSERT_EQ(names.size(), 1u);
  // The digits depend on the clock, so the shape alone is checked: eight digits, an underscore and
  // six digits between the stem and the extension. regex_match has to cover the whole name, which
  // leaves no room for a temporary file's ending.
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(Book1_\d{8}_\d{6}\.txt)"))) << names[0];
}

TEST_F(CommandLine, ParallelConversionsGiveTheSameFiles) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "many/seed.wk4"));
  for (int i = 0; i < 24; ++i) {
    fs::copy_file(folder_ / "many/seed.wk4", folder_ / ("many/copy " + std::to_string(i) + ".wk4"));
  }
  Outcome one = Run({"convert", "-o", "one", "many"});
  Outcome two = Run({"convert", "-j", "2", "-o", "two", "many"});
  EXPECT_EQ(one.exitStatus, 0);
  EXPECT_EQ(two.exitStatus, 0);
  // The seed and its 24 copies make 25 lines. Their order is not compared for the run with two
  // jobs.
  EXPECT_EQ(Lines(two.out).size(), 25u);
  for (const auto& entry : fs::directory_iterator(folder_ / "one")) {
    // Read gives an empty string for a file it cannot open, so a target that is missing from the
    // second folder shows up as a difference from the text in the first.
    EXPECT_EQ(Read(entry.path()), Read(folder_ / "two" / entry.path().filename()));
  }
}

TEST_F(CommandLine, AWorkbookWithoutTextLeavesNoFileAndCountsApart) {
  fs::create_directories(folder_ / "in");
  // The stream is opened and closed with no cell in between, which makes a valid workbook that has
  // nothing to write.
  Write(folder_ / "in/Empty.wk4",
        AsString(fixtures::Wk4File(fixtures::Wk4Stream().bof().eof().eof().bytes())));
  // One job and two jobs have to agree on the line, the count and the empty folder.
  for (const char* jobs : {"1", "2"}) {
    Outcome outcome = Run({"convert", "-j", jobs, "-o", "out", "in"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("empty: in/Empty.wk4: no text; nothing written\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.err.find("0 converted, 1 empty, 0 failed, 0 skipped"), std::string::npos);
    // is_empty throws when the folder does not exist, so the output folder must have been created
    // although nothing was put into it.
    EXPECT_TRUE(fs::is_empty(folder_ / "out")) << "neither a target nor a partial file";
  }
  Write(folder_ / "out/Empty.txt", "old text");
  // --overwrite allows replacing a target with a new text, not removing it when there is none. The
  // message has to name the older file, because a reader could otherwise take it for this run's
  // result.
  Outcome kept = Run({"convert", "--overwrite", "-o", "out", "in"});
  EXPECT_NE(kept.out.find("empty: in/Empty.wk4: no text; nothing written; the older "
                          "out/Empty.txt stays in place"),
            std::string::npos)
      << kept.out;
  EXPECT_EQ(Read(folder_ / "out/Empty.txt"), "old text");
}

TEST_F(CommandLine, AnOutputFolderThatCannotBeMadeIsReported) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  // A plain file stands where a parent folder is needed, so creating taken/out fails even for
  // root, unlike a folder that merely lacks write permission.
  Write(folder_ / "taken", "a file, not a folder");
  Outcome outcome = Run({"convert", "-o", "taken/out", "Book.wk4"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.err.find("cannot create the output folder taken/out (Not a directory)"),
            std::string::npos);
}

TEST_F(CommandLine, AMissingFilterLibraryIsReportedPerFile) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  // Two steps up from the program, from build/bin/program to build, whose lib folder is copied
  // below. The copy repeats this layout with bin and lib side by side.
  fs::path build = fs::path(SHEETMILL_CLI).parent_path().parent_path();
  fs::create_directories(folder_ / "alone/bin");
  fs::create_directories(folder_ / "alone/lib");
  fs::copy_file(SHEETMILL_CLI, folder_ / "alone/bin/sheetmill-cli");
  for (const auto& entry : fs::directory_iterator(build / "lib")) {
    std::string name = entry.path().filename().string();
    // Matching the start of the name also leaves out variants with a version after it, so no copy
    // of these two libraries ends up beside the program.
    if (name.starts_with("libledgerline") || name.starts_with("libgridquill")) continue;
    // fs::copy follows a symbolic link by default, so a link turns into a regular file under the
    // link's name and does not point back into the build.
    if (entry.is_regular_file() || entry.is_symlink())
      fs::copy(entry.path(), folder_ / "alone/lib" / name);
  }
  Outcome outcome = Run({"convert", "Book.wk4"}, folder_ / "alone/bin/sheetmill-cli");
  EXPECT_EQ(outcome.exitStatus, 1);
  // The program still starts and runs without the two libraries; their absence appears as the
  // reason on the line of the file.
  EXPECT_NE(outcome.out.find("failed: Book.wk4: DllLoadFailed"), std::string::npos) << outcome.out;
  EXPECT_FALSE(fs::exists(folder_ / "Book.txt"));
}

TEST_F(CommandLine, SpeaksTheSystemsLanguage) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  Write(folder_ / "plain.txt", "hello");
  // The locale is Run's third argument, so the program has to be spelled out before it. Run
  // empties LC_ALL and LC_MESSAGES, which leaves the choice of language to LANG even if the
  // caller's environment sets them.
  Outcome japanese =
      Run({"convert", "Book.wk4", "plain.txt"}, fs::path(SHEETMILL_CLI), "ja_JP.UTF-8");
  EXPECT_NE(japanese.out.find("変換しました: Book.wk4 -> ./Book.txt"), std::string::npos);
  EXPECT_NE(japanese.out.find("失敗しました: plain.txt: Lotus ファイルではありません"),
            std::string::npos);
  Outcome chinese = Run({"detect", "plain.txt"}, fs::path(SHEETMILL_CLI), "zh_CN.UTF-8");
  // The whole output is compared, so no untranslated word may slip in beside the message.
  EXPECT_EQ(chinese.out, "plain.txt: 不是 Lotus 文件\n");
}

TEST_F(CommandLine, InfoPagesAndDetect) {
  REQUIRE(Real("wk4/sheetjs-CRLFR9.WK4", "Book.wk4"));
  REQUIRE(Real("123/opf-testLotus123-lotusftp.123", "Data.123"));
  REQUIRE(Real("wk1/sheetjs-CRLFR9.WK1", "Old.wk1"));
  Write(folder_ / "plain.txt", "hello");

  Outcome info = Run({"info", "Book.wk4"});
  EXPECT_EQ(info.exitStatus, 0);
  EXPECT_NE(info.out.find("  Author: Sheet JS\n"), std::string::npos);
  Outcome json = Run({"info", "--json", "Book.wk4", "plain.txt"});
  EXPECT_EQ(json.exitStatus, 1);
  EXPECT_NE(json.out.find("\"Author\": \"Sheet JS\""), std::string::npos);
  // A file that cannot be read still gets an object of its own, with an error in place of the
  // properties. The good file's properties stay in the output although the status is 1.
  EXPECT_NE(json.out.find("{\"file\": \"plain.txt\", \"error\": \"not a Lotus file\"}"),
            std::string::npos);

  Outcome pages = Run({"pages", "Data.123"});
  EXPECT_EQ(pages.exitStatus, 0);
  EXPECT_EQ(pages.out, "2\n");
  EXPECT_EQ(Run({"pages", "plain.txt"}).exitStatus, 1);

  Outcome detect = Run({"detect", "Book.wk4", "Data.123", "Old.wk1"});
  EXPECT_EQ(detect.exitStatus, 0);
  // The lines follow the order of the arguments, and the exact comparison rules out headings or
  // extra lines.
  EXPECT_EQ(Lines(detect.out),
            (std::vector<std::string>{
                "Book.wk4: Lotus 1-2-3 V5", "Data.123: Lotus 1-2-3 97/98",
                "Old.wk1: Lotus 1-2-3 V2"}));
  Outcome notLotus = Run({"detect", "Book.wk4", "plain.txt"});
  EXPECT_EQ(notLotus.exitStatus, 1);
  EXPECT_NE(notLotus.out.find("plain.txt: not a Lotus file"), std::string::npos);
}

// The disk fills up in the middle of the text, or is full from the start: the file fails, the
// older target stays as it was and nothing else is left on the disk.
TEST_F(CommandLine, AFullDiskFailsTheFileAndKeepsTheOlderTarget) {
  Write(folder_ / "Book.wk4", LongWorksheet());
  for (size_t free : {size_t(12 * 1024), size_t(0)}) {
    // Made inside the loop, so its destructor unmounts it before the next round and each amount of
    // free space starts from an empty disk. It also goes before TearDown deletes the folder.
    SmallDisk disk(folder_ / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root; not tested here";
    // Has to come before the filling: a full disk would no longer take the old text.
    Write(folder_ / "disk/Book.txt", "old text");
    // For 12 KB, thirteen blocks of 4096 bytes are written, 53248 in all, so a text of some 60 KB
    // starts but cannot finish. For 0 the filler grows until a write fails, so not even the start
    // fits.
    disk.FillLeaving(free);
    Outcome outcome = Run({"convert", "--overwrite", "-o", "disk", "Book.wk4"});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.out;
    EXPECT_NE(outcome.out.find("failed: Book.wk4: the disk holding disk is full; the older "
                               "disk/Book.txt stays in place"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.err.find("0 converted, 0 empty, 1 failed, 0 skipped"), std::string::npos);
    EXPECT_EQ(Read(folder_ / "disk/Book.txt"), "old text");
    // Book.txt and the filler. A third entry would be a temporary file still taking up room on the
    // full disk.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "disk"), fs::directory_iterator()), 2);
  }
}

TEST_F(CommandLine, FailuresSayWhatIsWrongAndTheStatusUnderVerbose) {
  // The first 3000 bytes of a much longer file: enough to be known as a Lotus file, but the rest
  // is gone.
  Write(folder_ / "Cut.wk4", LongWorksheet().substr(0, 3000));
  Outcome plain = Run({"convert", "Cut.wk4"});
  EXPECT_EQ(plain.exitStatus, 1);
  // The newline right after the message shows that the status stays hidden without -v; the verbose
  // run below has it at this place.
  EXPECT_NE(plain.out.find("failed: Cut.wk4: the file is damaged\n"), std::string::npos)
      << plain.out;
  // A workbook cut short has lost its container: damaged, not of a format nobody reads.
  fixtures::Lotus123Stream workbook;
  workbook.bof().label(fixtures::Cell("A1"), "text").eof();
  Write(folder_ / "Cut.123", AsString(fixtures::Lotus123File(workbook.bytes())).substr(0, 60));
  EXPECT_NE(Run({"convert", "Cut.123"}).out.find("failed: Cut.123: the file is damaged\n"),
            std::string::npos);
  EXPECT_EQ(Run({"detect", "Cut.123"}).out, "Cut.123: the file is damaged\n");
  Outcome verbose = Run({"-v", "convert", "Cut.wk4"});
  EXPECT_NE(verbose.out.find("failed: Cut.wk4: the file is damaged [status 3002: "),
            std::string::npos)
      << verbose.out;
}

TEST_F(CommandLine, ANameWithControlCharactersStaysOnOneLine) {
  fs::create_directories(folder_ / "in");
  // A raw newline in a name would split the line of this file in two and break any reader that
  // counts one line per file.
  Write(folder_ / "in/two\nlines\t.wk4", LongWorksheet());
  Write(folder_ / "in/bell\a.wk4", "not a spreadsheet");
  Outcome outcome = Run({"convert", "-o", "out", "in"});
  // An exact comparison, so it fixes the order as well: bell comes before two. The bell character
  // has no short form here and appears as \x07.
  EXPECT_EQ(Lines(outcome.out), (std::vector<std::string>{
                                    "failed: in/bell\\x07.wk4: not a Lotus file",
                                    "converted: in/two\\nlines\\t.wk4 -> out/two\\nlines\\t.txt"}));
  // Escaping is for the messages alone; the target on disk keeps the real newline and tab.
  EXPECT_TRUE(fs::exists(folder_ / "out/two\nlines\t.txt"));
}

// Every entry of a folder with a Lotus name gets one line and one count, whatever it is.
TEST_F(CommandLine, EveryLotusNamedFileOfAFolderIsCounted) {
  fs::create_directories(folder_ / "in");
  Write(folder_ / "in/good.wk4", LongWorksheet());
  // The extension in capitals counts as a Lotus name too, so this file must appear among the
  // failures.
  Write(folder_ / "in/garbage.WK4", "not a spreadsheet");
  Write(folder_ / "in/notes.txt", "passed over");
  // A link to itself, which can never be resolved, and below it one whose target does not exist.
  fs::create_symlink("loop.123", folder_ / "in/loop.123");
  fs::create_symlink("nowhere", folder_ / "in/dangling.wk4");
  // Opening a pipe for reading normally waits for a writer. None ever comes, so a program that
  // simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((folder_ / "in/pipe.wk4").c_str(), 0600), 0);
  fs::create_directories(folder_ / "in/folder.wk4");
  Outcome outcome = Run({"convert", "-o", "out", "in"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(Lines(outcome.out).size(), 5u) << outcome.out;
  // good.wk4 converts; garbage.WK4, loop.123, dangling.wk4 and pipe.wk4 fail. That makes the five
  // lines above, with the directory folder.wk4 and notes.txt left out.
  EXPECT_NE(outcome.err.find("1 converted, 0 empty, 4 failed, 0 skipped"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.out.find("notes"), std::string::npos);
}

TEST_F(CommandLine, JsonGivesEveryFilesOutcome) {
  fs::create_directories(folder_ / "in");
  Write(folder_ / "in/a.wk4", LongWorksheet());
  Write(folder_ / "in/b.wk4",
        AsString(fixtures::Wk4File(fixtures::Wk4Stream().bof().eof().eof().bytes())));
  Write(folder_ / "in/c.wk4", LongWorksheet().substr(0, 3000));
  fs::create_directories(folder_ / "out");
  // Only b.txt has an older target, so olderTargetKept is expected in its object and in neither of
  // the others.
  Write(folder_ / "out/b.txt", "old text");
  Outcome outcome = Run({"convert", "--json", "--overwrite", "-o", "out", "in"});
  EXPECT_EQ(outcome.exitStatus, 1);
  // Compared byte for byte, including the order of the keys and the layout of one object per line,
  // because other programs read this. The summary goes to standard error and leaves the array
  // parseable.
  EXPECT_EQ(outcome.out,
            "[{\"file\": \"in/a.wk4\", \"outcome\": \"converted\", \"target\": \"out/a.txt\"},\n"
            " {\"file\": \"in/b.wk4\", \"outcome\": \"empty\", \"target\": \"out/b.txt\", "
            "\"olderTargetKept\": true},\n"
            " {\"file\": \"in/c.wk4\", \"outcome\": \"failed\", \"target\": \"out/c.txt\", "
            "\"reason\": \"the file is damaged\", \"status\": 3002}]\n");
  EXPECT_NE(outcome.err.find("1 converted, 1 empty, 1 failed, 0 skipped"), std::string::npos);
}

// Temporary files that a killed run left behind are removed by the next run into the folder;
// those of a live process are left alone.
TEST_F(CommandLine, TheNextRunRemovesTheTemporariesOfAKilledOne) {
  Write(folder_ / "Book.wk4", LongWorksheet());
  // The child ends at once and is waited for, which gives a process number that was real but no
  // longer belongs to a running process.
  pid_t ended = ::fork();
  // _exit rather than exit, so the child does not flush output buffers or run exit handlers it
  // inherited from the test program.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  std::string stale = ".Book.txt." + std::to_string(ended) + "-0.part";
  // The test's own process number, which is certain to be alive while the program runs. The two
  // names differ in this number alone, so it has to decide what is removed.
  std::string live = ".Book.txt." + std::to_string(::getpid()) + "-0.part";
  fs::create_directories(folder_ / "out");
  Write(folder_ / "out" / stale, "half a text");
  Write(folder_ / "out" / live, "being written");
  Outcome outcome = Run({"convert", "--fsync", "-o", "out", "Book.wk4"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.out;
  EXPECT_FALSE(fs::exists(folder_ / "out" / stale));
  EXPECT_TRUE(fs::exists(folder_ / "out" / live));
  EXPECT_TRUE(fs::exists(folder_ / "out/Book.txt"));
}

}  // namespace
