// The main window driven as a user drives it: its controls pressed with the mouse, its lists
// chosen, files added through the answering dialogs and by drops, runs over real Lotus files.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <fstream>

#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/settings.h"
#include "ui_test_support.h"
#include "windowkit/list_view.h"
#include "windowkit/resources.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

// A command of the list menu, as the menu posts it.
windowkit::Notification Command(const char* name) {
  windowkit::Notification notification;
  notification.type = name;
  notification.sender = "filelist";
  return notification;
}

QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.OpenMainWindow();
  }

  QString Text(const char* name) {
    auto* edit = ControlAs<QLineEdit>(window.get(), name);
    return edit ? edit->text() : QString();
  }
  QComboBox* Combo(const char* name) { return ControlAs<QComboBox>(window.get(), name); }
  QAbstractButton* Button(const char* name) {
    return ControlAs<QAbstractButton>(window.get(), name);
  }
  windowkit::ListView* List() { return ControlAs<windowkit::ListView>(window.get(), "filelist"); }
  std::string Setting(const char* section, const char* key) {
    return ProfileFile(program.programFolder() / "setting.ini").ReadString(section, key, "<none>");
  }

  // Three real Lotus files, a text file and a sub-folder with one more Lotus file.
  fs::path MakeSourceFolder(const fs::path& folder) {
    program.CopyPlainWk4(folder);
    program.CopyCorpusFile("lotus/wk4/sheetjs-crlfq9.wk4", folder);
    program.CopyCorpusFile("lotus/123/sheetjs-CRLFR9.123", folder);
    program.WriteText(folder / "notes.txt", "not a spreadsheet");
    program.CopyPlainWk4(folder / "inner");
    return folder;
  }

  void AddFolder(const fs::path& folder) {
    program.dialogs.folders.push_back(Q(folder));
    Click(*window, "btnAddFolder");
    window->WaitForAdding();
  }

  ProgramFixture program;
  std::unique_ptr<ui::VantorKestWnd> window;
};

TEST_F(MainWindowTest, FirstStartOffersJapaneseShiftJisAndTheDesktop) {
  EXPECT_EQ(Combo("ComboUI2")->currentIndex(), 3);
  EXPECT_EQ(Combo("ComboUI1")->currentText(), "Shift_JIS");
  EXPECT_FALSE(Button("OptionBig")->isEnabled());
  EXPECT_FALSE(Button("OptionLittle")->isEnabled());
  EXPECT_EQ(Combo("cmbFolderSet")->currentIndex(), 1);
  EXPECT_EQ(Text("edOutPath"), Q(program.desktop()));
  EXPECT_FALSE(Button("BtnOutPath")->isEnabled());
  EXPECT_EQ(Button("btnExcute")->text(), "Start");
  EXPECT_EQ(window->windowTitle(), "Sheetmill");
  EXPECT_FALSE(fs::exists(program.programFolder() / "setting.ini"));
}

TEST_F(MainWindowTest, FolderChoiceSetsThePathAndTheSameFolderTurnsOnTheTimeSuffix) {
  Choose(window.get(), "cmbFolderSet", 2);
  EXPECT_EQ(Text("edOutPath"), Q(program.documents()));
  EXPECT_FALSE(Button("BtnOutPath")->isEnabled());

  Choose(window.get(), "cmbFolderSet", 0);
  EXPECT_EQ(Text("edOutPath"), "The same folder");
  EXPECT_TRUE(Button("opAddTimeToEnd")->isChecked());
  EXPECT_EQ(Setting("MoreSet", "AddTime"), "True");

  Choose(window.get(), "cmbFolderSet", 3);
  EXPECT_EQ(Text("edOutPath"), "Specified folder");
  program.dialogs.files.push_back(
      Q(program.CopyPlainWk4(program.root() / "in")));
  Click(*window, "btnAddFile");
  Click(*window, "btnExcute");
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kOutputPathEmpty});

  program.dialogs.folders.push_back(Q(program.root() / "out"));
  Click(*window, "BtnOutPath");
  EXPECT_EQ(Text("edOutPath"), Q(program.root() / "out"));
  EXPECT_EQ(program.dialogs.folderTitles.back(), "Add folder:");
}

TEST_F(MainWindowTest, StartChecksTheListBeforeRunning) {
  Click(*window, "btnExcute");
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kNoFilesListed});
  EXPECT_EQ(window->run().State(), RunState::kIdle);
}

TEST_F(MainWindowTest, AddingByDialogTakesLotusFilesOnceAndRefusesOthers) {
  fs::path lotus = program.CopyPlainWk4(program.root() / "in");
  fs::path renamed =
      program.CopyCorpusFile("lotus/wk4/sheetjs-crlfq9.wk4", program.root() / "in", "Report.xyz");
  fs::path fm3 = program.CopyCorpusFile("lotus/fm3/sheetjs-CRLFR9.FM3",
                                        program.root() / "in", "Book.123");
  program.dialogs.files = {Q(lotus), Q(lotus), Q(renamed), Q(fm3), QString()};
  for (int press = 0; press < 5; ++press)
    Click(*window, "btnAddFile");

  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"example.wk4", "Report.xyz"}));
  EXPECT_EQ(ColumnTexts(*window, 1), (std::vector<QString>{"Unencrypted", "Unencrypted"}));
  EXPECT_EQ(ColumnTexts(*window, 2),
            (std::vector<QString>{"Waiting conversion", "Waiting conversion"}));
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
}

// Every worksheet a filter reads is taken, by the dialog and by a drop; anything else is
// refused with a box that names it and says why.
TEST_F(MainWindowTest, WorksheetsAreTakenAndOtherFilesRefusedWithTheReason) {
  fs::path wk3 = program.CopyCorpusFile("lotus/wk3/sheetjs-CRLFR9.WK3", program.root() / "in");
  fs::path fm3 = program.CopyCorpusFile("lotus/fm3/sheetjs-CRLFR9.FM3", program.root() / "in");
  if (wk3.empty() || fm3.empty()) GTEST_SKIP() << "the WK3 and FM3 samples are not here";
  fs::path notes = program.root() / "in" / "notes.txt";
  program.WriteText(notes, "not a spreadsheet");
  program.dialogs.files = {Q(wk3), Q(fm3)};
  Click(*window, "btnAddFile");
  Click(*window, "btnAddFile");
  EXPECT_EQ(ColumnTexts(*window, 0), std::vector<QString>{"sheetjs-CRLFR9.WK3"});
  std::vector<MessageRequest> boxes = program.messages.Shown();
  ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
  EXPECT_NE(boxes[0].text.find(Q(fm3).toStdU16String() +
                               u": Lotus 1-2-3 Format File files cannot be converted"),
            std::u16string::npos);

  // A drop that adds some files still names those it refused.
  program.messages.Clear();
  Click(*window, "btnRemoveAll");
  Drop(window.get(), {wk3, notes, program.root() / "in" / "gone.wk4"});
  window->WaitForAdding();
  EXPECT_EQ(ColumnTexts(*window, 0), std::vector<QString>{"sheetjs-CRLFR9.WK3"});
  boxes = program.messages.Shown();
  ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
  EXPECT_NE(boxes[0].text.find(Q(notes).toStdU16String() + u": not a Lotus file"),
            std::u16string::npos);
}

// The refusal names each file with its reason under a heading of its own, in the window's
// language; a refused file is the only news of a drop that adds nothing else.
TEST_F(MainWindowTest, RefusedFilesAreNamedWithTheirReasonsInEveryLanguage) {
  struct Case {
    UiLanguage language;
    const char* heading;
    const char* notLotus;
    const char* missing;
  };
  fs::path listed = program.CopyPlainWk4(program.root() / "in");
  fs::path notes = program.root() / "in" / "notes.txt";
  program.WriteText(notes, "not a spreadsheet");
  fs::path gone = program.root() / "in" / "gone.wk4";
  for (const Case& c :
       {Case{UiLanguage::kEnglish, "These files cannot be added:", "not a Lotus file",
             "no such file or folder"},
        Case{UiLanguage::kJapanese, "次のファイルは追加できません:", "Lotus ファイルではありません",
             "ファイルまたはフォルダーがありません"},
        Case{UiLanguage::kSimplifiedChinese, "以下文件无法添加：", "不是 Lotus 文件",
             "没有该文件或文件夹"}}) {
    window = program.OpenMainWindow(c.language);
    program.dialogs.files = {Q(listed)};
    Click(*window, "btnAddFile");
    program.messages.Clear();
    Drop(window.get(), {listed, notes, gone});
    window->WaitForAdding();
    ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
    QString expected = QString::fromUtf8(c.heading) + "\n" + Q(notes) + ": " +
                       QString::fromUtf8(c.notLotus) + "\n" + Q(gone) + ": " +
                       QString::fromUtf8(c.missing);
    EXPECT_EQ(QString::fromStdU16String(program.messages.Shown()[0].text), expected);
    EXPECT_EQ(List()->RowCount(), 1);

    program.messages.Clear();
    program.dialogs.files = {Q(notes)};
    Click(*window, "btnAddFile");
    ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
    EXPECT_EQ(
        QString::fromStdU16String(program.messages.Shown()[0].text),
        QString::fromUtf8(c.heading) + "\n" + Q(notes) + ": " + QString::fromUtf8(c.notLotus));
  }
}

// A drop of many refused files names the first eight and says there are more.
TEST_F(MainWindowTest, ALongRefusalIsCutAfterEightFiles) {
  std::vector<fs::path> dropped;
  for (int i = 0; i < 10; ++i) {
    dropped.push_back(program.root() / "in" / ("notes" + std::to_string(i) + ".txt"));
    program.WriteText(dropped.back(), "not a spreadsheet");
  }
  Drop(window.get(), dropped);
  window->WaitForAdding();
  ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
  QStringList lines = QString::fromStdU16String(program.messages.Shown()[0].text).split('\n');
  ASSERT_EQ(lines.size(), 10);  // the heading, eight files, the mark of the rest
  EXPECT_EQ(lines[8], Q(dropped[7]) + ": not a Lotus file");
  EXPECT_EQ(lines[9], QString::fromUtf8("\u2026"));
}

TEST_F(MainWindowTest, FolderScanAddsTheLotusFilesOfTheFolderOnly) {
  fs::path folder = MakeSourceFolder(program.root() / "in");
  AddFolder(folder);
  std::vector<QString> names = ColumnTexts(*window, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<QString>{"example.wk4", "sheetjs-CRLFR9.123", "sheetjs-crlfq9.wk4"}));
  EXPECT_TRUE(program.messages.Texts().empty());
  EXPECT_TRUE(Button("btnExcute")->isEnabled());
  EXPECT_TRUE(Button("btnRemoveAll")->isEnabled());

  // The same folder again adds nothing new and says so once; so does an empty folder.
  AddFolder(folder);
  fs::create_directories(program.root() / "empty");
  AddFolder(program.root() / "empty");
  EXPECT_EQ(program.messages.Count(M::kFolderMatchesNothing), 2u);
  EXPECT_EQ(List()->RowCount(), 3);
}

TEST_F(MainWindowTest, DroppedFolderAndFilesArriveInDropOrder) {
  fs::path folder = program.root() / "dropped";
  program.CopyPlainWk4(folder);
  fs::path first = program.CopyCorpusFile("lotus/123/sheetjs-CRLFR9.123", program.root() / "a");
  fs::path second = program.CopyCorpusFile("lotus/wk4/sheetjs-crlfq9.wk4", program.root() / "b");
  Drop(window.get(), {folder, first, second});
  window->WaitForAdding();

  EXPECT_EQ(ColumnTexts(*window, 0),
            (std::vector<QString>{"example.wk4", "sheetjs-CRLFR9.123", "sheetjs-crlfq9.wk4"}));
  // Files already listed were refused by nobody: dropped again, they add nothing and no box.
  Drop(window.get(), {first, second});
  window->WaitForAdding();
  EXPECT_TRUE(program.messages.Texts().empty());
  EXPECT_EQ(List()->RowCount(), 3);
  // A dropped file that is no Lotus file, when nothing else was added, is refused with a box.
  program.WriteText(program.root() / "notes.txt", "text");
  Drop(window.get(), {program.root() / "notes.txt"});
  window->WaitForAdding();
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
}

TEST_F(MainWindowTest, HeaderClicksSortBothWaysWithFoldersBreakingTies) {
  fs::path c = program.CopyPlainWk4(program.root() / "C", "b.wk4");
  fs::path d = program.CopyPlainWk4(program.root() / "D", "b.wk4");
  fs::path a = program.CopyPlainWk4(program.root() / "E", "a.wk4");
  program.dialogs.files = {Q(d), Q(a), Q(c)};
  for (int press = 0; press < 3; ++press)
    Click(*window, "btnAddFile");
  auto folders = [&] {
    std::vector<QString> texts;
    for (const QString& folder : ColumnTexts(*window, 3))
      texts.push_back(folder.right(2));
    return texts;
  };

  ClickHeader(*window, 0);  // first click: Z to A
  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"b.wk4", "b.wk4", "a.wk4"}));
  EXPECT_EQ(folders(), (std::vector<QString>{"C/", "D/", "E/"}));
  ClickHeader(*window, 0);  // second click: A to Z
  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"a.wk4", "b.wk4", "b.wk4"}));
  EXPECT_EQ(folders(), (std::vector<QString>{"E/", "C/", "D/"}));
  ClickHeader(*window, 3);  // folders Z to A
  EXPECT_EQ(folders(), (std::vector<QString>{"E/", "D/", "C/"}));
}

TEST_F(MainWindowTest, MovesAndRemovalsFollowTheSelection) {
  fs::path folder = program.root() / "in";
  std::vector<QString> names = {"1.wk4", "2.wk4", "3.wk4"};
  for (const QString& name : names) {
    program.dialogs.files.push_back(
        Q(program.CopyPlainWk4(folder, name.toStdString())));
    Click(*window, "btnAddFile");
  }
  List()->SelectRow(2);
  window->Notify(Command("menu_Down"));  // the last row cannot go down
  EXPECT_EQ(ColumnTexts(*window, 0), names);
  Click(*window, "btnUp");
  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"1.wk4", "3.wk4", "2.wk4"}));
  EXPECT_EQ(window->SelectedRow(), 1);

  List()->SelectRow(0);
  window->Notify(Command("menu_Up"));  // nor the first one up
  QTest::keyClick(window.get(), Qt::Key_Down);
  EXPECT_EQ(window->SelectedRow(), 1);
  QTest::keyClick(window.get(), Qt::Key_Delete);
  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"1.wk4", "2.wk4"}));
  Click(*window, "btnRemoveAll");
  EXPECT_EQ(List()->RowCount(), 0);
}

TEST_F(MainWindowTest, ByteOrderChoicesFollowTheEncoding) {
  Choose(window.get(), "ComboUI2", 0);
  EXPECT_EQ(Combo("ComboUI1")->count(), 4);
  EXPECT_EQ(Combo("ComboUI1")->currentText(), "ISO-10646-UCS-2");
  Choose(window.get(), "ComboUI1", 3);  // UTF-16
  EXPECT_TRUE(Button("OptionBig")->isEnabled());
  EXPECT_TRUE(Button("OptionBig")->isChecked());  // neither key stored: big-endian
  ClickOption(Button("OptionLittle"));
  EXPECT_EQ(Setting("Setting", "LittleEndian"), "True");
  EXPECT_EQ(Setting("Setting", "BigEndian"), "False");

  Choose(window.get(), "ComboUI1", 2);  // UTF-8 has no byte order
  EXPECT_FALSE(Button("OptionBig")->isEnabled());
  EXPECT_FALSE(Button("OptionBig")->isChecked());
  EXPECT_FALSE(Button("OptionLittle")->isChecked());

  Choose(window.get(), "ComboUI2", 1);
  EXPECT_EQ(Combo("ComboUI1")->count(), 2);
  EXPECT_EQ(Combo("ComboUI1")->currentText(), "ChineseGBK");
}

TEST_F(MainWindowTest, CloseKeepsTheChoicesOnlyWithAnOutputFolder) {
  Choose(window.get(), "ComboUI2", 4);
  ControlAs<QLineEdit>(window.get(), "edOutPath")->clear();
  Click(*window, "closebtn");
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(fs::exists(program.programFolder() / "setting.ini"));

  window = program.OpenMainWindow();
  Choose(window.get(), "ComboUI2", 5);
  Click(*window, "closebtn");
  EXPECT_EQ(Setting("MainWnd", "FileOutPutPath"), program.desktop().string());
  EXPECT_EQ(Setting("Setting", "pDefLangName"), "5");
  EXPECT_EQ(Setting("Setting", "pGroupName"), "0");

  // The next start shows what was kept.
  window = program.OpenMainWindow();
  EXPECT_EQ(Combo("ComboUI2")->currentIndex(), 5);
  EXPECT_EQ(Combo("ComboUI1")->currentText(), "KoreanKSC");
}

// A run over real files into Documents: an existing target is replaced only after OK.
TEST_F(MainWindowTest, RunAsksBeforeReplacingAndConvertsTheRest) {
  fs::path folder = program.root() / "in";
  program.CopyPlainWk4(folder);
  program.CopyCorpusFile("lotus/123/sheetjs-CRLFR9.123", folder);
  AddFolder(folder);
  Choose(window.get(), "cmbFolderSet", 2);
  Choose(window.get(), "ComboUI2", 4);  // English, ISO-8859-1
  program.WriteText(program.documents() / "example.txt", "older");
  program.WriteText(program.documents() / "sheetjs-CRLFR9.txt", "older");
  program.messages.Answer({MessageAnswer::kCancel, MessageAnswer::kOk});

  Click(*window, "btnExcute");
  EXPECT_EQ(Button("btnExcute")->text(), "Cancel");
  EXPECT_FALSE(Button("btnAddFile")->isEnabled());
  EXPECT_FALSE(Button("closebtn")->isEnabled());
  ASSERT_TRUE(WaitForRun(*window));

  EXPECT_EQ(program.messages.Count(M::kOverwriteQuestion), 2u);
  EXPECT_EQ(program.messages.Texts().back(), M::kSuccess);
  std::vector<std::string> contents = {ReadAll(program.documents() / "example.txt"),
                                       ReadAll(program.documents() / "sheetjs-CRLFR9.txt")};
  EXPECT_EQ(std::count(contents.begin(), contents.end(), "older"), 1);
  EXPECT_TRUE(Button("btnAddFile")->isEnabled());
  std::vector<QString> states = ColumnTexts(*window, 2);  // the declined one is kept, not failed
  std::sort(states.begin(), states.end());
  EXPECT_EQ(states, (std::vector<QString>{"Skipped", "Success!"}));
  EXPECT_EQ(Setting("MoreSet", "LineStatus"), "False");
}

TEST_F(MainWindowTest, TimeSuffixNamesTargetsWithoutAsking) {
  fs::path folder = program.root() / "in";
  program.CopyPlainWk4(folder);
  AddFolder(folder);
  Choose(window.get(), "cmbFolderSet", 0);  // beside the sources, with the time suffix
  Choose(window.get(), "ComboUI2", 0);
  Choose(window.get(), "ComboUI1", 2);  // UTF-8
  Click(*window, "btnExcute");
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(program.messages.Count(M::kOverwriteQuestion), 0u);
  bool suffixed = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    suffixed |= name.starts_with("example_") && name.ends_with(".txt") && name.size() == 27;
  }
  EXPECT_TRUE(suffixed);
}

// Cancel pressed while the second of five files is being converted: that file is finished, the
// other three are not touched.
TEST_F(MainWindowTest, CancelStopsTheRunBeforeTheNextFile) {
  fs::path folder = program.root() / "in";
  for (const char* name : {"1.wk4", "2.wk4", "3.wk4", "4.wk4", "5.wk4"}) {
    program.CopyPlainWk4(folder, name);
  }
  program.dialogs.folders.push_back(Q(folder));
  Click(*window, "btnAddFolder");
  window->WaitForAdding();
  ClickHeader(*window, 0);
  ClickHeader(*window, 0);  // 1 to 5
  Choose(window.get(), "cmbFolderSet", 2);
  program.WriteText(program.documents() / "2.txt", "older");

  QuestionHold hold(program.messages);
  Click(*window, "btnExcute");
  ASSERT_TRUE(hold.WaitUntilAsked());
  Click(*window, "btnExcute");  // the start button is the cancel button during a run
  hold.Release();
  ASSERT_TRUE(WaitForRun(*window));

  EXPECT_TRUE(fs::exists(program.documents() / "1.txt"));
  EXPECT_NE(ReadAll(program.documents() / "2.txt"), "older");
  for (const char* name : {"3.txt", "4.txt", "5.txt"}) {
    EXPECT_FALSE(fs::exists(program.documents() / name)) << name;
  }
  EXPECT_EQ(program.messages.Texts().back(), M::kSuccess);
}

// A file gone between add and run, and an output folder that cannot be made: each says what is
// wrong, keeps "Failed!" and the run goes on with the next file; the run ends saying it failed.
TEST_F(MainWindowTest, FailedFilesDoNotStopTheRun) {
  fs::path folder = program.root() / "in";
  fs::path gone = program.CopyPlainWk4(folder, "gone.wk4");
  program.CopyCorpusFile("lotus/wk4/sheetjs-crlfq9.wk4", folder, "kept.wk4");
  AddFolder(folder);
  ClickHeader(*window, 0);  // kept, gone
  fs::remove(gone);
  Choose(window.get(), "cmbFolderSet", 2);
  Click(*window, "btnExcute");
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(fs::exists(program.documents() / "kept.txt"));
  EXPECT_EQ(program.messages.Texts(), (std::vector<M>{M::kSourceGone, M::kRunHadFailures}));
  EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{"Success!", "Failed!"}));

  // Output into a "folder" that is a file: nothing can be written, nothing is lost.
  program.messages.Clear();
  program.WriteText(program.root() / "blocked", "a file");
  Choose(window.get(), "cmbFolderSet", 3);
  program.dialogs.folders.push_back(Q(program.root() / "blocked" / "out"));
  Click(*window, "BtnOutPath");
  Click(*window, "btnExcute");
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(ReadAll(program.root() / "blocked"), "a file");
  EXPECT_EQ(program.messages.Texts(),
            (std::vector<M>{M::kOutputFolderCantCreate, M::kSourceGone, M::kRunHadFailures}));
  EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{"Failed!", "Failed!"}));
}

// The output choice comes back as it was left, after a restart as after a language switch.
TEST_F(MainWindowTest, TheOutputFolderIsRemembered) {
  fs::path own = program.root() / "own";
  Choose(window.get(), "cmbFolderSet", 3);
  program.dialogs.folders.push_back(Q(own));
  Click(*window, "BtnOutPath");
  window = program.OpenMainWindow();  // a restart, without the close button
  EXPECT_EQ(Combo("cmbFolderSet")->currentIndex(), 3);
  EXPECT_EQ(Text("edOutPath"), Q(own));
  EXPECT_TRUE(Button("BtnOutPath")->isEnabled());

  Click(*window, "closebtn");
  window = program.OpenMainWindow(UiLanguage::kJapanese);
  EXPECT_EQ(Text("edOutPath"), Q(own));

  Choose(window.get(), "cmbFolderSet", 0);
  window = program.OpenMainWindow();
  EXPECT_EQ(Combo("cmbFolderSet")->currentIndex(), 0);
  EXPECT_EQ(Text("edOutPath"), "The same folder");
  Choose(window.get(), "cmbFolderSet", 2);
  Click(*window, "closebtn");
  window = program.OpenMainWindow();
  EXPECT_EQ(Combo("cmbFolderSet")->currentIndex(), 2);
  EXPECT_EQ(Text("edOutPath"), Q(program.documents()));
}

// How dark a pixel is drawn: 0 white, 255 black.
int Darkness(QRgb pixel) {
  return 255 - qGray(pixel);
}

// The drop-down arrow's box as drawn: one light line on its left from top to bottom, and no
// dark frame around it, in every skin.
TEST_F(MainWindowTest, DropDownArrowsAreDrawnWithOneLightBorder) {
  for (const char* skin : {"en", "jp", "cn"}) {
    windowkit::SetResourceFolder(fs::path(SHEETMILL_SKINS_DIR) / skin);
    window = program.OpenMainWindow();
    QComboBox* list = Combo("ComboUI1");
    ASSERT_NE(list, nullptr);
    QStyleOptionComboBox option;
    option.initFrom(list);
    QRect box =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
    QImage picture = list->grab().toImage();
    ASSERT_TRUE(list->rect().contains(box)) << skin;
    // The line on the left runs the height of the box, in the border's light grey.
    for (int y = box.top() + 2; y <= box.bottom() - 2; ++y) {
      EXPECT_EQ(QColor(picture.pixel(box.left(), y)).name(), "#c4c9d0") << skin << " y " << y;
    }
    // Top, bottom and right edges of the box carry no dark frame.
    int darkest = 0;
    for (int x = box.left() + 1; x <= box.right(); ++x) {
      darkest = std::max({darkest, Darkness(picture.pixel(x, box.top())),
                          Darkness(picture.pixel(x, box.bottom()))});
    }
    for (int y = box.top(); y <= box.bottom(); ++y)
      darkest = std::max(darkest, Darkness(picture.pixel(box.right(), y)));
    EXPECT_LT(darkest, 0x50) << skin;
  }
}

TEST_F(MainWindowTest, DoubleClickOpensTheSourceWithTheDesktop) {
  fs::path lotus = program.CopyPlainWk4(program.root() / "in");
  program.dialogs.files.push_back(Q(lotus));
  Click(*window, "btnAddFile");
  windowkit::Notification activate = Command("itemactivate");
  activate.index = 0;
  window->Notify(activate);
  ASSERT_EQ(program.dialogs.opened.size(), 1u);
  EXPECT_EQ(program.dialogs.opened[0], lotus);
}

}  // namespace
