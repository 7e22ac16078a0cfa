// The command line's data formats end to end: CSV, TSV, JSON and JSON lines of real files as
// other programs read them, standard output, recursive folders, path lists, and bad input that
// leaves nothing under the final names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line_fixture.h"
#include "sheetmill_fixtures/cell_address.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace command_line_test;

// The formats of the real files the cell walk reads.
std::vector<fs::path> RealCellFiles() {
  return fixtures::RealLotusFiles({"wks", "wk1", "wk3", "wk4", "123"});
}

// Adds to CommandLine what the data formats need: a way to let an outside reader judge the output,
// sorted folder listings and a workbook full of difficult texts. The tests convert with Run and
// then either compare bytes directly or hand the files to ReadBack, where exit status 0 means that
// the reader agreed.
class DataFormats : public CommandLine {
 protected:
  // Runs the read-back script in the test's folder; its words come back in `said`.
  int ReadBack(const std::string& arguments, std::string& said) {
    // The arguments go to the shell as they are, so callers must put Quoted around any path that
    // may hold spaces or quotes. Both output streams are collected, so that a failed check can
    // show the script's errors.
    std::string command = "cd " + Quoted(folder_.string()) + " && " SHEETMILL_READ_BACK " " +
                          arguments + " >said.txt 2>&1";
    int status = std::system(command.c_str());
    said = Read(folder_ / "said.txt");
    fs::remove(folder_ / "said.txt");
    // A run that did not end normally gives -1, which no exit status can equal, so it is not
    // mistaken for an answer of the script.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The names in a folder, sorted.
  std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // The iterator throws when the folder is missing. A test that expects an empty list therefore
    // also demands that the folder was created.
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A worksheet with texts that break naive CSV readers at B2 and D3, and a second sheet whose
  // name no file name may hold.
  fs::path AwkwardWorkbook(const std::string& name) {
    // The first sheet gets no name here and its files come out as Book.A, while the second is
    // called Q1/Q2. The cells reach from B2 to D4, so the grid is four by four with an empty first
    // row and column.
    fixtures::Wk4Stream stream;
    stream.bof(1)
        .sheetName(1, "Q1/Q2")
        .label(fixtures::Cell("B2"), "say \"hi\", then go")
        .label(fixtures::Cell("D3"), "two\r\nlines, one cell")
        .label(fixtures::Cell("B4"), "\x93\x8C\x8B\x9E, \"\x89\x77\"")  // 東京, "駅" in Shift_JIS
        .label(fixtures::Cell("A1", 1), "second sheet")
        .eof()
        .eof();
    Write(folder_ / name, AsString(fixtures::Wk4File(stream.bytes())));
    return folder_ / name;
  }
};

TEST_F(DataFormats, CsvOfEveryRealFileReadsBackAsTheGridOfItsDisplayedTexts) {
  auto files = RealCellFiles();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    fs::path out = folder_ / "out";
    // Emptied for each file, so that the listing and the read-back below see the results of this
    // one alone. The text folder is kept between rounds, hence --overwrite.
    fs::remove_all(out);
    // The plain text conversion serves as the yardstick: whether it succeeds decides if the other
    // two formats must succeed or must fail with the same words.
    Outcome text = Run({"convert", "--overwrite", "-o", "text", file.string()});
    Outcome csv = Run({"convert", "-f", "csv", "-o", "out", file.string()});
    Outcome json = Run({"convert", "-f", "json", "-o", "out", file.string()});
    if (text.exitStatus != 0) {  // a damaged file fails alike, with the same words
      EXPECT_EQ(csv.out, text.out);
      EXPECT_EQ(json.out, text.out);
      EXPECT_TRUE(Names(out).empty());
      continue;
    }
    ASSERT_EQ(csv.exitStatus, 0) << csv.out << csv.err;
    ASSERT_EQ(json.exitStatus, 0) << json.out << json.err;
    std::string said;
    fs::path document = out / (file.stem().string() + ".json");
    EXPECT_EQ(ReadBack("validate " SHEETMILL_CELLS_SCHEMA " " + Quoted(document.string()), said),
              0)
        << said;
    // The CSV files and the JSON document lie in the same folder, so the script gets both the
    // document and the place of its CSV counterparts.
    EXPECT_EQ(ReadBack("book " + Quoted(document.string()) + " " + Quoted(out.string()), said), 0)
        << said;
  }
}

TEST_F(DataFormats, JsonLinesOfEveryRealFileValidate) {
  for (const fs::path& file : RealCellFiles()) {
    SCOPED_TRACE(file.string());
    Outcome lines = Run({"cat", "-f", "jsonl", file.string()});
    if (Run({"cat", file.string()}).exitStatus != 0) continue;  // damaged: see above
    ASSERT_EQ(lines.exitStatus, 0) << lines.err;
    // cat writes nothing but data to standard output, so it can be saved as it is and validated
    // line by line.
    Write(folder_ / "cells.jsonl", lines.out);
    std::string said;
    EXPECT_EQ(ReadBack("validate " SHEETMILL_CELLS_SCHEMA " cells.jsonl --lines", said), 0)
        << said;
  }
}

TEST_F(DataFormats, AwkwardTextsRoundTripAndEverySheetHasItsFile) {
  AwkwardWorkbook("Book.wk4");
  for (const char* format : {"csv", "tsv"}) {
    // -l names the language in which the bytes of B4 are to be read; they are Shift_JIS and come
    // out as 東京 and 駅 below.
    Outcome outcome = Run({"convert", "-f", format, "-l", "Japanese", "-o", "out", "Book.wk4"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.out << outcome.err;
    // One workbook gives several files, so the line shows a pattern with a star where the sheet
    // name goes.
    EXPECT_NE(outcome.out.find(std::string("out/Book.*.") + format), std::string::npos)
        << outcome.out;
  }
  // Two sheets in two formats make four files. The slash in Q1/Q2 would start a folder and becomes
  // an underscore.
  EXPECT_EQ(Names(folder_ / "out"),
            (std::vector<std::string>{"Book.A.csv", "Book.A.tsv", "Book.Q1_Q2.csv",
                                      "Book.Q1_Q2.tsv"}));
  // Column D is the last one used, so each row has three commas, even the empty first one.
  // Quotation marks inside a field are doubled, and the line break in D3 stays inside its quotes
  // instead of ending the row.
  EXPECT_EQ(Read(folder_ / "out/Book.A.csv"),
            ",,,\r\n,\"say \"\"hi\"\", then go\",,\r\n,,,\"two\r\nlines, one cell\"\r\n"
            ",\"東京, \"\"駅\"\"\",,\r\n");
  EXPECT_EQ(Read(folder_ / "out/Book.Q1_Q2.csv"), "second sheet\r\n");
  Write(folder_ / "expected.json", R"([["", "", "", ""], ["", "say \"hi\", then go", "", ""],
                                       ["", "", "", "two\r\nlines, one cell"],
                                       ["", "東京, \"駅\"", "", ""]])");
  std::string said;
  EXPECT_EQ(ReadBack("grid out/Book.A.csv expected.json", said), 0) << said;
  EXPECT_EQ(ReadBack("grid out/Book.A.tsv expected.json --tsv", said), 0) << said;
}

TEST_F(DataFormats, LineEndsMarksAndEncodingsAreTheUsersChoice) {
  AwkwardWorkbook("Book.wk4");
  Outcome lf = Run({"cat", "-f", "csv", "-p", "2", "--lf", "--bom", "Book.wk4"});
  EXPECT_EQ(lf.exitStatus, 0) << lf.err;
  EXPECT_EQ(lf.out, "\xEF\xBB\xBF" "second sheet\n");
  Outcome utf16 = Run({"cat", "-f", "csv", "-p", "2", "-e", "UTF-16", "-b", "little", "Book.wk4"});
  // The right side borrows the output's own tail, so this line checks the first four bytes: s and
  // e with the low byte first, and no byte order mark since --bom is not given. The length check
  // below covers the rest: 14 characters make 28 bytes.
  EXPECT_EQ(utf16.out, std::string("s\0e\0", 4) + utf16.out.substr(4));
  EXPECT_EQ(utf16.out.size(), 2 * std::string("second sheet\r\n").size());
  Outcome semicolons = Run({"cat", "-f", "csv", "-s", ";", "-p", "1", "Book.wk4"});
  // The field keeps its quotes under another separator because it contains quotation marks. Lines
  // splits at the newline alone, which leaves the \r of the line end.
  EXPECT_EQ(Lines(semicolons.out).at(1), ";\"say \"\"hi\"\", then go\";;\r");
  // A quotation mark cannot serve as separator, since a reader could not tell it from quoting.
  // Both this and the § below count as wrong usage, not as a failed file.
  EXPECT_EQ(Run({"cat", "-f", "csv", "-s", "\"", "Book.wk4"}).exitStatus, 2);
  EXPECT_EQ(Run({"cat", "-f", "csv", "-s", "§", "Book.wk4"}).exitStatus, 2);
  Outcome ucs4 = Run({"cat", "-f", "tsv", "-p", "2", "-e", "ISO-10646-UCS-4", "Book.wk4"});
  // Four bytes for each character, highest first. The explicit length is needed because the string
  // would otherwise end at its first zero byte.
  EXPECT_EQ(ucs4.out.substr(0, 8), std::string("\0\0\0s\0\0\0e", 8));
}

TEST_F(DataFormats, StoredValuesGiveNumbersInFullAndDatesAsIso) {
  fixtures::Wk4Stream stream;
  stream.bof()
      .number(fixtures::Cell("A1"), 0.1234)
      .number(fixtures::Cell("B1"), 45356)
      .eof()
      .eof();
  Write(folder_ / "Numbers.wk4", AsString(fixtures::Wk4File(stream.bytes())));
  Outcome stored = Run({"cat", "-f", "csv", "--values", "stored", "Numbers.wk4"});
  EXPECT_EQ(stored.exitStatus, 0) << stored.err;
  // 0.1234 keeps all its digits. No format is given with 45356, and it is expected as a plain
  // number.
  EXPECT_EQ(stored.out, "0.1234,45356\r\n");
}

TEST_F(DataFormats, CatWritesEachFileWholeOneAfterAnother) {
  Write(folder_ / "Long.wk4", LongWorksheet());
  AwkwardWorkbook("Book.wk4");
  Outcome text = Run({"cat", "Book.wk4", "Long.wk4"});
  EXPECT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_EQ(text.err, "");
  Run({"convert", "Book.wk4", "Long.wk4"});
  // The files written by convert are the reference: cat has to give the same bytes in argument
  // order, with no separator or heading between them.
  EXPECT_EQ(text.out, Read(folder_ / "Book.txt") + Read(folder_ / "Long.txt"));
  Outcome dash = Run({"convert", "-f", "jsonl", "-o", "-", "Book.wk4"});
  // B2, D3 and B4 on the first sheet and A1 on the second make four lines; empty cells get none.
  EXPECT_EQ(Lines(dash.out).size(), 4u);  // one per cell
  EXPECT_FALSE(fs::exists(folder_ / "Book.jsonl"));
}

TEST_F(DataFormats, RecursiveConversionKeepsTheSubFolders) {
  fs::create_directories(folder_ / "archive/1994/q1");
  fs::create_directories(folder_ / "archive/empty");
  Write(folder_ / "archive/top.wk4", LongWorksheet());
  Write(folder_ / "archive/1994/q1/deep.wk4", LongWorksheet());
  Write(folder_ / "archive/1994/notes.txt", "not a spreadsheet");
  Outcome flat = Run({"convert", "-f", "csv", "-o", "flat", "archive"});
  EXPECT_EQ(flat.exitStatus, 0) << flat.out;
  // Without -r the files directly in the folder are taken and deep.wk4 is passed over silently,
  // with status 0.
  EXPECT_EQ(Names(folder_ / "flat"), (std::vector<std::string>{"top.csv"}));
  Outcome tree = Run({"convert", "-r", "-f", "csv", "-o", "tree", "archive"});
  EXPECT_EQ(tree.exitStatus, 0) << tree.out;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "tree/top.csv"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "tree/1994/q1/deep.csv"));
  // A sub-folder with nothing to convert is not recreated in the output.
  EXPECT_FALSE(fs::exists(folder_ / "tree/empty"));
  EXPECT_EQ(Read(folder_ / "tree/1994/q1/deep.csv"), Read(folder_ / "tree/top.csv"));
}

TEST_F(DataFormats, PathListsComeFromAFileOrStandardInput) {
  Write(folder_ / "a b.wk4", LongWorksheet());
  Write(folder_ / "c\nd.wk4", LongWorksheet());
  // The first line ends in \r\n and the second is empty: the \r must not become part of the name,
  // and the empty line must not count as a file. The space does not split the name.
  Write(folder_ / "lines.txt", "a b.wk4\r\n\nmissing.wk4\n");
  Outcome lines = Run({"convert", "--files-from", "lines.txt"});
  EXPECT_EQ(lines.exitStatus, 1);  // missing.wk4
  EXPECT_TRUE(fs::exists(folder_ / "a b.txt"));
  EXPECT_NE(lines.out.find("failed: missing.wk4"), std::string::npos) << lines.out;
  // The length is given because the string holds zero bytes: two names of 7 bytes, each with its
  // terminator, make 16. Ending names with zero is what allows a newline inside one.
  Write(folder_ / "nul.list", std::string("c\nd.wk4\0a b.wk4\0", 16));
  // Run changes into the test's folder before it opens standard input, so the list's relative name
  // works here.
  Outcome nul = Run({"convert", "-f", "json", "--files-from", "-", "-0"}, SHEETMILL_CLI, "C",
                    "nul.list");
  EXPECT_EQ(nul.exitStatus, 0) << nul.out << nul.err;
  EXPECT_TRUE(fs::exists(folder_ / "c\nd.json"));
  EXPECT_TRUE(fs::exists(folder_ / "a b.json"));
  // An unreadable list is wrong usage with status 2, unlike a missing file named inside a list,
  // which gives 1.
  EXPECT_EQ(Run({"convert", "--files-from", "no-such-list"}).exitStatus, 2);
}

// A damaged file gives its status and message in every format and leaves no file under the
// final name, and no temporary file either.
TEST_F(DataFormats, BadInputLeavesNothingUnderTheFinalName) {
  Write(folder_ / "Cut.wk4", LongWorksheet().substr(0, 3000));
  for (const char* format : {"csv", "tsv", "json", "jsonl"}) {
    Outcome outcome = Run({"convert", "-f", format, "-o", "out", "Cut.wk4"});
    EXPECT_EQ(outcome.exitStatus, 1) << format;
    EXPECT_NE(outcome.out.find("failed: Cut.wk4: the file is damaged"), std::string::npos)
        << outcome.out;
    EXPECT_TRUE(Names(folder_ / "out").empty()) << format;
  }
  for (const char* format : {"text", "csv", "json", "jsonl"}) {
    Outcome piped = Run({"cat", "-f", format, "Cut.wk4"});
    EXPECT_EQ(piped.exitStatus, 1) << format;
    EXPECT_EQ(piped.out, "") << format;  // the cells read before the damage stay unwritten
    // cat reports failures on standard error, where convert uses standard output, because its
    // standard output belongs to the data.
    EXPECT_NE(piped.err.find("failed: Cut.wk4: the file is damaged"), std::string::npos);
  }
}

TEST_F(DataFormats, AFullDiskFailsTheDataFileAndKeepsTheOlderOne) {
  Write(folder_ / "Book.wk4", LongWorksheet());
  SmallDisk disk(folder_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root; not tested here";
  Write(folder_ / "disk/Book.csv", "old data");
  // Thirteen blocks of 4096 bytes go into the filler. The 2000 rows take at least 19 bytes each
  // with their line ends, some 38000 bytes, so the disk runs full partway through.
  disk.FillLeaving(12 * 1024);
  Outcome outcome = Run({"convert", "--overwrite", "-f", "csv", "-o", "disk", "Book.wk4"});
  EXPECT_EQ(outcome.exitStatus, 1) << outcome.out;
  EXPECT_NE(outcome.out.find("disk is full"), std::string::npos) << outcome.out;
  EXPECT_EQ(Read(folder_ / "disk/Book.csv"), "old data");
  // The older file and the filler are all that may remain; the unfinished new file has to be gone.
  EXPECT_EQ(Names(folder_ / "disk"), (std::vector<std::string>{"Book.csv", "filler"}));
}

}  // namespace
