/*
 * Drives whole conversion runs over a scratch folder and checks what the user would see: row
 * states, message boxes, the closing counts and the files left behind. A fake dispatcher plays the
 * filters, recorded messages answer the questions, and a stepping clock makes the time suffixes
 * predictable. Most tests list files, set the choices and answers, call RunToEnd and then compare.
 * Where the run must be touched while it works, the observer's hook does it. A last test, built
 * only when the filters are available, uses real files and the real dispatcher.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <regex>

#include "engine_test_support.h"
#include "sheetmill/engine/conversion_run.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"
#include "sheetmill_fixtures/real_files.h"

namespace {

using namespace sheetmill;
using engine_test::FakeFiltergate;
using engine_test::RecordingMessages;
using engine_test::ScratchFolder;
namespace fs = std::filesystem;

struct Choices : RunChoices {
  bool TimeSuffix() const override { return timeSuffix; }
  std::u16string EncodingName() const override { return u"UTF-8"; }
  int LanguageIndex() const override { return 4; }
  bool LittleEndian() const override { return false; }
  std::u16string OutputFolder() const override { return outputFolder; }
  int FolderChoice() const override { return folderChoice; }
  bool timeSuffix = false;
  std::u16string outputFolder;
  // With 3 the targets go to outputFolder; tests set 0 to have them written beside their sources.
  int folderChoice = 3;
};

// Records every state a row shows when the run says it changed, and can act at a given moment.
struct Observer : RunObserver {
  explicit Observer(FileList& list) : list(list) {}
  // The texts are copied at the moment of the call, because the row soon shows its next state. The
  // hook runs after the copy, so whatever it does cannot alter the recorded entry.
  void RowChanged(size_t row) override {
    seen.push_back(ToUtf8(list.Text(row, Column::kName)) + " " +
                   ToUtf8(list.Text(row, Column::kState)));
    if (onChange) onChange(row);
  }
  void RunFinished() override { ++finished; }
  FileList& list;
  std::vector<std::string> seen;
  std::function<void(size_t)> onChange;
  int finished = 0;
};

// Five o'clock, one second later at every look.
struct StepClock : RunClock {
  std::tm LocalNow() override {
    std::tm at{};
    at.tm_year = 2013 - 1900;
    at.tm_mon = 0;
    at.tm_mday = 5;
    at.tm_hour = 9;
    at.tm_min = 30;
    // The second is used and then advanced: the first look gives 09:30:00 and the third 09:30:02.
    // Each look at the clock therefore shows up in a suffix.
    at.tm_sec = seconds++;
    return at;
  }
  // Time stands still here, so the elapsed time in the log is 0 seconds however long the test
  // takes.
  double Seconds() override { return 0; }
  int seconds = 0;
};

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    // One test switches the language, and the expected texts are English, so every test sets it
    // afresh.
    SetMessageLanguage(kLanguageEnglish);
    fs::create_directories(folder / "in");
    fs::create_directories(folder / "out");
    choices.outputFolder = PathToUtf16(folder / "out");
  }
  void List(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // The content is a mere placeholder for the fake dispatcher, but the file must exist: a
      // source that is gone fails with a box of its own.
      engine_test::WriteFile(folder / "in" / name, std::string("lotus"));
      list.AddEntry(FileEntry{
          ToUtf16(name), PathToUtf16(folder / "in") + u"/", Encryption::kUnencrypted, {}, {}, {}});
    }
  }
  std::vector<MessageId> Boxes() const {
    std::vector<MessageId> ids;
    for (const auto& box : messages.shown)
      ids.push_back(box.textId);
    return ids;
  }
  // The names in the output folder, in order: the targets and anything else left there.
  std::vector<std::string> TextFilesOut() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
      names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  void RunToEnd() {
    // Each call makes a new run over the same list, so calling it twice shows what one run leaves
    // for the next. Start only begins the work; results may be read once Wait has returned.
    ConversionRun run(list, choices, observer, settings, clock);
    ASSERT_TRUE(run.Start());
    run.Wait();
    EXPECT_EQ(run.State(), RunState::kIdle);
  }

  // The order of these members matters: the message service, the observer and the settings are
  // built from members declared above them, and destruction goes the other way round.
  ScratchFolder folder;
  FakeFiltergate dispatcher;
  RecordingMessages messages;
  ScopedMessageService installed{messages};
  engine_test::LogCapture log;
  FileList list;
  Choices choices;
  Observer observer{list};
  StepClock clock;
  ProgramSettings settings{folder.path()};
};

TEST_F(Run, WithTheTimeSuffixEveryFileConvertsWithoutQuestions) {
  List({"Book1.123", "Book2.wk4", "Book3.123"});
  choices.timeSuffix = true;
  // Set beforehand so that the "False" checked at the end can only come from the run itself.
  settings.SetLineStatus(true);
  RunToEnd();
  EXPECT_EQ(dispatcher.answers().targets.size(), 3u);
  // The seconds 00, 01 and 02 show that the clock is read once for each file, not once for the
  // run.
  EXPECT_EQ(TextFilesOut(),
            (std::vector<std::string>{"Book1_20130105_093000.txt", "Book2_20130105_093001.txt",
                                      "Book3_20130105_093002.txt"}));
  EXPECT_EQ(Boxes(), std::vector<MessageId>{MessageId::kSuccess});
  EXPECT_EQ(messages.shown[0].caption, u"Notice");
  // Every file reports twice, so the final state of row n is entry 2n + 1; later tests pick
  // entries 1 and 3 on that ground.
  EXPECT_EQ(observer.seen,
            (std::vector<std::string>{"Book1.123 Converting", "Book1.123 Success!",
                                      "Book2.wk4 Converting", "Book2.wk4 Success!",
                                      "Book3.123 Converting", "Book3.123 Success!"}));
  EXPECT_EQ(messages.shown[0].text, u"Success!\n3 converted, 0 empty, 0 failed, 0 skipped");
  for (size_t row = 0; row < 3; ++row)  // the rows show what became of them until the next run
    EXPECT_EQ(list.Text(row, Column::kState), u"Success!");
  EXPECT_EQ(observer.finished, 1);
  // The getter and the stored text are checked apart, since the settings file must carry the
  // change too.
  EXPECT_FALSE(settings.LineStatus());
  EXPECT_EQ(settings.file().ReadString("MoreSet", "LineStatus", ""), "False");
  EXPECT_TRUE(std::regex_search(log.text(), std::regex("Elapsed time = 0 seconds\n")));
}

TEST_F(Run, DecliningTheOverwriteQuestionSkipsThatFileOnly) {
  List({"Book1.123", "Book2.123"});
  engine_test::WriteFile(folder / "out/Book1.txt", std::string("keep me"));
  // A single refusal, for the one target that already exists; Book2 has no older file and raises
  // no question.
  messages.answers = {MessageAnswer::kCancel};
  RunToEnd();
  EXPECT_EQ(engine_test::ReadFile(folder / "out/Book1.txt"), "keep me");
  EXPECT_EQ(dispatcher.answers().targets.size(), 1u);
  EXPECT_EQ(TextFilesOut(), (std::vector<std::string>{"Book1.txt", "Book2.txt"}));
  EXPECT_EQ(engine_test::ReadFile(folder / "out/Book2.txt"), dispatcher.answers().text);
  EXPECT_EQ(observer.seen[1], "Book1.123 Skipped");
  EXPECT_EQ(observer.seen[3], "Book2.123 Success!");
  // A skipped file is no failure, so the run still closes with the success notice and counts it as
  // skipped.
  EXPECT_EQ(Boxes(), (std::vector<MessageId>{MessageId::kOverwriteQuestion, MessageId::kSuccess}));
  EXPECT_EQ(messages.shown[1].text, u"Success!\n1 converted, 0 empty, 0 failed, 1 skipped");
}

// A document without text writes nothing and says so: it is neither converted nor failed.
TEST_F(Run, AnEmptyDocumentHasItsOwnState) {
  List({"Blank.123"});
  // The fake filter writes this text into the target, so clearing it stands for a document without
  // any.
  dispatcher.answers().text.clear();
  RunToEnd();
  EXPECT_EQ(list.Text(0, Column::kState), u"No text");
  EXPECT_TRUE(TextFilesOut().empty());
  EXPECT_EQ(Boxes(), std::vector<MessageId>{MessageId::kSuccess});
  EXPECT_EQ(messages.shown[0].text, u"Success!\n0 converted, 1 empty, 0 failed, 0 skipped");
}

TEST_F(Run, AcceptingTheQuestionReplacesTheFile) {
  List({"Book1.123"});
  engine_test::WriteFile(folder / "out/Book1.txt", std::string("old"));
  messages.answers = {MessageAnswer::kOk};
  RunToEnd();
  // The whole content is compared, so any remains of the older file would show.
  EXPECT_EQ(engine_test::ReadFile(folder / "out/Book1.txt"), dispatcher.answers().text);
}

// A write that failed fails the file even when the filter did not say so: the older file stays,
// the box names the failure and nothing else is left in the folder.
TEST_F(Run, AFailedWriteKeepsTheOlderFile) {
  List({"Book1.123"});
  engine_test::WriteFile(folder / "out/Book1.txt", std::string("old"));
  // The user agrees to the replacement, yet the older file must survive: consent may cost it only
  // once the new text is complete.
  messages.answers = {MessageAnswer::kOk};
  dispatcher.answers().writeOntoFullDisk = true;
  RunToEnd();
  EXPECT_EQ(engine_test::ReadFile(folder / "out/Book1.txt"), "old");
  EXPECT_EQ(observer.seen.back(), "Book1.123 Failed!");
  // Three boxes in order: the question, the write failure for this file and the closing notice.
  EXPECT_EQ(Boxes(), (std::vector<MessageId>{MessageId::kOverwriteQuestion, StatusMessage(24),
                                             MessageId::kRunHadFailures}));
  EXPECT_NE(messages.shown[1].text.find(u"the disk holding"), std::u16string::npos);
  EXPECT_NE(messages.shown[1].text.find(PathToUtf16(folder / "out/Book1.txt")),
            std::u16string::npos);
  // The closing notice ends with the reason kept in the row, so both places give the same
  // explanation.
  EXPECT_EQ(messages.shown[2].text,
            u"Some files could not be converted.\n"
            u"0 converted, 0 empty, 1 failed, 0 skipped\n" +
                TextOf(list.Entry(0)->reason));
  EXPECT_NE(TextOf(list.Entry(0)->reason).find(u"the disk holding"), std::u16string::npos);
  // The comparison covers the whole folder, so a forgotten temporary file would fail it as well.
  EXPECT_EQ(TextFilesOut(), std::vector<std::string>{"Book1.txt"});
}

// A folder that refuses every file is shown once, not once per file; every row still fails with
// its reason and the closing notice counts them all.
TEST_F(Run, AFolderThatRefusesEveryFileIsShownOnce) {
  List({"1.123", "2.123", "3.123", "4.123", "5.123"});
  dispatcher.answers().writeOntoFullDisk = true;
  RunToEnd();
  // Five files fail for one reason: one box for the failure and one closing notice, not six boxes.
  EXPECT_EQ(Boxes(), (std::vector<MessageId>{StatusMessage(24), MessageId::kRunHadFailures}));
  // The box names the first target that failed, 1.txt; the other four failures show only in their
  // rows and in the count.
  EXPECT_NE(messages.shown[0].text.find(PathToUtf16(folder / "out/1.txt")), std::u16string::npos);
  for (size_t row = 0; row < 5; ++row) {
    EXPECT_EQ(list.Entry(row)->state, EntryState::kFailed);
    EXPECT_EQ(TextOf(list.Entry(row)->reason), TextOf(list.Entry(0)->reason));
  }
  // All five rows share one reason, so the notice gives it a single time after the counts.
  EXPECT_EQ(messages.shown[1].text,
            u"Some files could not be converted.\n"
            u"0 converted, 0 empty, 5 failed, 0 skipped\n" +
                TextOf(list.Entry(0)->reason));

  // The next run shows it again: the user may not have seen the first.
  messages.shown.clear();
  RunToEnd();
  EXPECT_EQ(Boxes(), (std::vector<MessageId>{StatusMessage(24), MessageId::kRunHadFailures}));
}

// A row keeps why it failed, not the words of the language it failed in: it reads in whatever
// language is current when it is shown.
TEST_F(Run, AReasonReadsInTheLanguageItIsShownIn) {
  List({"a.123"});
  dispatcher.answers().writeOntoFullDisk = true;
  RunToEnd();
  std::u16string out = PathToUtf16(folder / "out");
  // TextOf builds the words when it is called; the same stored reason is read three times below,
  // in three languages, with no new run between.
  EXPECT_EQ(TextOf(list.Entry(0)->reason), u"the disk holding " + out + u" is full");
  SetMessageLanguage(kLanguageJapanese);
  EXPECT_EQ(TextOf(list.Entry(0)->reason), out + u" のあるディスクがいっぱいです");
  SetMessageLanguage(kLanguageSimplifiedChinese);
  EXPECT_EQ(TextOf(list.Entry(0)->reason), out + u" 所在的磁盘已满");
  // Put back because the language is shared by the whole program, including tests that do not use
  // this fixture.
  SetMessageLanguage(kLanguageEnglish);
}

TEST_F(Run, TheSameFolderWarnsOncePerNewTarget) {
  List({"a.123", "b.123", "c.123"});
  engine_test::WriteFile(folder / "in/b.txt", std::string("old"));
  choices.folderChoice = 0;
  messages.answers = {MessageAnswer::kCancel};
  RunToEnd();
  // a is new and warns, b exists and asks instead, c is new and warns again; the success notice
  // closes the run.
  EXPECT_EQ(Boxes(),
            (std::vector<MessageId>{MessageId::kSameFolderWarning, MessageId::kOverwriteQuestion,
                                    MessageId::kSameFolderWarning, MessageId::kSuccess}));
  // The warning only informs: a.txt is written after it.
  EXPECT_TRUE(fs::exists(folder / "in/a.txt"));
}

TEST_F(Run, CancelFinishesTheCurrentFileAndStopsBeforeTheNext) {
  List({"1.123", "2.123", "3.123", "4.123", "5.123"});
  // Built here and not by RunToEnd, because the hook needs the run to cancel it.
  ConversionRun run(list, choices, observer, settings, clock);
  observer.onChange = [&](size_t row) {
    // Row 1 changes again when it succeeds. Without the state check the hook would run a second
    // time, when the run is no longer in the running state expected here.
    if (row == 1 && list.Entry(1)->state == EntryState::kConverting) {
      EXPECT_EQ(run.State(), RunState::kRunning);
      run.Cancel();
      EXPECT_EQ(run.State(), RunState::kCancelRequested);
      EXPECT_FALSE(run.Start());  // no second run while this one finishes
    }
  };
  ASSERT_TRUE(run.Start());
  run.Wait();
  // Rows 0 and 1 were converted: the file in progress when the cancel came is finished, not
  // dropped.
  EXPECT_EQ(dispatcher.answers().targets.size(), 2u);
  EXPECT_FALSE(fs::exists(folder / "out/3.txt"));
  EXPECT_EQ(Boxes(), std::vector<MessageId>{MessageId::kSuccess});
  // The three files never reached are not counted as skipped; that word is kept for files passed
  // over during the run.
  EXPECT_EQ(messages.shown[0].text, u"Success!\n2 converted, 0 empty, 0 failed, 0 skipped");
  for (size_t row = 0; row < 2; ++row)
    EXPECT_EQ(list.Entry(row)->state, EntryState::kSuccess);
  for (size_t row = 2; row < 5; ++row)  // never reached
    EXPECT_EQ(list.Entry(row)->state, EntryState::kWaitingConversion);
  EXPECT_EQ(run.State(), RunState::kIdle);
  // A new run takes up finished rows as well, so the hook would cancel this one too if it stayed.
  observer.onChange = nullptr;
  EXPECT_TRUE(run.Start());  // the next run may begin
  run.Wait();
}

// What is wrong with a source is said once, naming it, and nothing is written for it.
TEST_F(Run, ASourceThatCannotBeConvertedSaysWhyOnce) {
  struct Case {
    const char* name;
    bool removed;
    int detectStatus;
    MessageId box;
    std::u16string reason;
  };
  // The first two cases share status 22 and differ only in whether the source still exists, which
  // decides between the box for a missing file and the one for an unreadable file.
  for (const Case& c :
       {Case{"gone.123", true, 22, MessageId::kSourceGone, u"This file no longer exists."},
        Case{"locked.123", false, 22, StatusMessage(22), u"the file cannot be read"},
        Case{"other.123", false, 2001, MessageId::kNotConvertible,
             u"This file is not a Lotus file Sheetmill can convert."}}) {
    // The cases share one fixture, so rows and boxes of the case before must go first.
    list.RemoveAll();
    messages.shown.clear();
    List({c.name});
    // Removed after it was listed, as when a file disappears between adding it and starting the
    // run.
    if (c.removed) fs::remove(folder / "in" / c.name);
    dispatcher.answers().detectStatus = c.detectStatus;
    RunToEnd();
    EXPECT_EQ(Boxes(), (std::vector<MessageId>{c.box, MessageId::kRunHadFailures})) << c.name;
    EXPECT_NE(messages.shown[0].text.find(PathToUtf16(folder / "in" / c.name)),
              std::u16string::npos);
    EXPECT_EQ(list.Entry(0)->state, EntryState::kFailed) << c.name;
    EXPECT_EQ(TextOf(list.Entry(0)->reason), c.reason) << c.name;
    EXPECT_TRUE(TextFilesOut().empty()) << c.name;
  }
}

// A missing output folder is made; one that cannot be made is named once and fails every file.
TEST_F(Run, TheOutputFolderIsMadeOrNamed) {
  List({"a.123", "b.123"});
  // Two levels are missing, so the parents have to be created as well.
  choices.outputFolder = PathToUtf16(folder / "out/new/deeper");
  RunToEnd();
  EXPECT_TRUE(fs::exists(folder / "out/new/deeper/a.txt"));
  EXPECT_EQ(Boxes(), std::vector<MessageId>{MessageId::kSuccess});

  messages.shown.clear();
  // A plain file stands where a parent folder would have to be, so the output folder cannot be
  // made.
  engine_test::WriteFile(folder / "blocked", std::string("a file"));
  choices.outputFolder = PathToUtf16(folder / "blocked/out");
  // Both rows succeeded a moment ago and are converted again, which is why the counts below read 2
  // failed and 0 converted.
  RunToEnd();
  EXPECT_EQ(Boxes(), (std::vector<MessageId>{MessageId::kOutputFolderCantCreate,
                                             MessageId::kRunHadFailures}));
  EXPECT_NE(messages.shown[0].text.find(PathToUtf16(folder / "blocked/out")), std::u16string::npos);
  // The closing notice counts the failures and names the folder once.
  EXPECT_EQ(messages.shown[1].text,
            u"Some files could not be converted.\n"
            u"0 converted, 0 empty, 2 failed, 0 skipped\n" +
                TextOf(list.Entry(0)->reason));
  // The file in the way is left as it was.
  EXPECT_EQ(engine_test::ReadFile(folder / "blocked"), "a file");
  for (size_t row = 0; row < 2; ++row)
    EXPECT_NE(TextOf(list.Entry(row)->reason).find(PathToUtf16(folder / "blocked/out")),
              std::u16string::npos);
}

TEST_F(Run, ATargetThatIsTheSourceIsNeverWritten) {
  // Replacing the extension of Sheet.txt by ".txt" gives the same name, and folder choice 0 the
  // same folder, so source and target are one file.
  engine_test::WriteFile(folder / "in/Sheet.txt", std::string("lotus"));
  list.AddEntry(
      FileEntry{u"Sheet.txt", PathToUtf16(folder / "in"), Encryption::kUnencrypted, {}, {}, {}});
  choices.folderChoice = 0;
  // Even a waiting OK must not help: the boxes below hold no overwrite question, because the file
  // is refused before one is asked.
  messages.answers = {MessageAnswer::kOk};
  RunToEnd();
  EXPECT_EQ(engine_test::ReadFile(folder / "in/Sheet.txt"), "lotus");
  EXPECT_TRUE(dispatcher.answers().targets.empty());
  EXPECT_EQ(Boxes(),
            (std::vector<MessageId>{MessageId::kTargetIsSource, MessageId::kRunHadFailures}));
}

}  // namespace

namespace {

#if defined(SHEETMILL_HAVE_LEDGERLINE) && defined(SHEETMILL_HAVE_GRIDQUILL)
// The whole road with the real dispatcher and filters: two real files into text files.
TEST(RealRun, ConvertsRealFilesIntoTheOutputFolder) {
  fs::path wk4 = engine_test::CorpusFile("wk4/sheetjs-CRLFR9.WK4");
  fs::path lotus123 = engine_test::CorpusFile("123/opf-testLotus123-lotusftp.123");
  // The first file is required, while a missing second one only skips the test.
  ASSERT_FALSE(wk4.empty());
  if (lotus123.empty())
    GTEST_SKIP() << fixtures::MissingRealLotusFiles({"123/opf-testLotus123-lotusftp.123"});
  SetMessageLanguage(kLanguageEnglish);
  ScratchFolder folder;
  FileList list;
  for (const fs::path& source : {wk4, lotus123}) {
    list.AddEntry(FileEntry{PathToUtf16(source.filename()),
                            PathToUtf16(source.parent_path()),
                            Encryption::kUnencrypted,
                            {},
                            {},
                            {}});
  }
  Choices choices;
  choices.outputFolder = PathToUtf16(folder.path());
  Observer observer(list);
  ProgramSettings settings(folder / "program");
  RecordingMessages messages;
  ScopedMessageService installed(messages);
  engine_test::LogCapture log;
  // No clock is passed, so this run uses its default one; without the time suffix the names do not
  // depend on it.
  ConversionRun run(list, choices, observer, settings);
  ASSERT_TRUE(run.Start());
  run.Wait();
  EXPECT_EQ(messages.shown.size(), 1u);  // only the final notice
  // The text is searched for one known word, which shows that cell content came through without
  // fixing the whole layout.
  EXPECT_NE(engine_test::ReadFile(folder / "sheetjs-CRLFR9.txt").find("Formula"),
            std::string::npos);
  EXPECT_NE(engine_test::ReadFile(folder / "opf-testLotus123-lotusftp.txt").find("PREFECTURE"),
            std::string::npos);
  EXPECT_EQ(observer.seen[1], "sheetjs-CRLFR9.WK4 Success!");
  EXPECT_EQ(observer.seen[3], "opf-testLotus123-lotusftp.123 Success!");
}
#endif

}  // namespace
