// What the window shows of a run: each row's outcome and why a file failed, the progress, the
// closing notice with its counts, and the whole path of a row on demand.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <cstdlib>

#include <unistd.h>

#include "qt_text.h"
#include "sheetmill/engine/messages.h"
#include "ui_test_support.h"
#include "windowkit/list_view.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

class RunOutcomeTest : public ::testing::Test {
 protected:
  void Open(UiLanguage language = UiLanguage::kEnglish) {
    window = program.OpenMainWindow(language);
  }

  void AddFile(const fs::path& path) {
    program.dialogs.files.push_back(Q(path));
    Click(*window, "btnAddFile");
  }

  // The output goes to a folder of the user's own.
  void ChooseOutputFolder(const fs::path& folder) {
    Choose(window.get(), "cmbFolderSet", 3);
    program.dialogs.folders.push_back(Q(folder));
    Click(*window, "BtnOutPath");
  }

  void RunToEnd() {
    Click(*window, "btnExcute");
    ASSERT_TRUE(WaitForRun(*window));
  }

  QString LastBoxText() {
    std::vector<MessageRequest> shown = program.messages.Shown();
    return shown.empty() ? QString() : ui::ToQString(shown.back().text);
  }

  windowkit::ListView* List() { return ControlAs<windowkit::ListView>(window.get(), "filelist"); }

  ProgramFixture program;
  std::unique_ptr<ui::VantorKestWnd> window;
};

// A fresh account has no Desktop folder: it is made, as the command line makes its output folder.
TEST_F(RunOutcomeTest, AMissingOutputFolderIsMade) {
  Open();
  AddFile(program.CopyPlainWk4(program.root() / "in"));
  fs::remove_all(program.desktop());
  RunToEnd();
  EXPECT_TRUE(fs::exists(program.desktop() / "example.txt"));
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kSuccess});
  EXPECT_EQ(LastBoxText(), "Success!\n1 converted, 0 empty, 0 failed, 0 skipped");
  EXPECT_EQ(ColumnTexts(*window, 2), std::vector<QString>{"Success!"});
  EXPECT_EQ(window->StatusText(), "1 converted, 0 empty, 0 failed, 0 skipped");
}

// A folder that cannot be made is named; the closing notice counts the failures and names it, in
// the window's language; the rows keep their failure and its reason.
TEST_F(RunOutcomeTest, AFolderThatCannotBeMadeIsNamedAndCountedInEveryLanguage) {
  struct Case {
    UiLanguage language;
    const char* failedCount;
    const char* failedState;
  };
  for (const Case& c : {Case{UiLanguage::kEnglish, "2 failed", "Failed!"},
                        Case{UiLanguage::kJapanese, "失敗 2 件", "失敗しました。"},
                        Case{UiLanguage::kSimplifiedChinese, "失败 2 个", "失败！"}}) {
    Open(c.language);
    program.messages.Clear();
    AddFile(program.CopyPlainWk4(program.root() / "in", "a.wk4"));
    AddFile(program.CopyPlainWk4(program.root() / "in", "b.wk4"));
    program.WriteText(program.root() / "blocked", "a file");
    fs::path unmakeable = program.root() / "blocked" / "out";
    ChooseOutputFolder(unmakeable);
    RunToEnd();

    EXPECT_EQ(program.messages.Texts(),
              (std::vector<M>{M::kOutputFolderCantCreate, M::kRunHadFailures}));
    QString closing = LastBoxText();
    EXPECT_TRUE(closing.contains(QString::fromUtf8(c.failedCount))) << closing.toStdString();
    EXPECT_TRUE(closing.contains(Q(unmakeable))) << closing.toStdString();
    EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{QString::fromUtf8(c.failedState),
                                                             QString::fromUtf8(c.failedState)}));
    EXPECT_TRUE(window->RowToolTip(1).contains(Q(unmakeable)));
    EXPECT_TRUE(window->StatusText().contains(QString::fromUtf8(c.failedCount)));
  }
}

// A folder of its own that refuses writing: read-only for a user, a read-only disk for root.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    if (::geteuid() != 0) {
      fs::permissions(at, fs::perms::owner_read | fs::perms::owner_exec);
      made_ = true;
      return;
    }
    std::string command = "mount -t tmpfs -o ro,size=64k sheetmill-test '" + at.string() + "'";
    mounted_ = made_ = std::system((command + " 2>/dev/null").c_str()) == 0;
  }
  ~UnwritableFolder() {
    if (mounted_) std::system(("umount '" + at_.string() + "'").c_str());
    std::error_code error;
    fs::permissions(at_, fs::perms::owner_all, error);
  }
  bool made() const { return made_; }

 private:
  fs::path at_;
  bool made_ = false;
  bool mounted_ = false;
};

// An existing folder that cannot be written: every file fails naming the folder, the folder is
// shown once however many files it refused, and the closing notice counts the failures and
// names it, in the window's language.
TEST_F(RunOutcomeTest, AFolderThatCannotBeWrittenIsNamedAndCountedInEveryLanguage) {
  struct Case {
    UiLanguage language;
    const char* failedCount;
  };
  for (const Case& c :
       {Case{UiLanguage::kEnglish, "5 failed"}, Case{UiLanguage::kJapanese, "失敗 5 件"},
        Case{UiLanguage::kSimplifiedChinese, "失败 5 个"}}) {
    fs::path out = program.root() / "out";
    UnwritableFolder unwritable(out);
    if (!unwritable.made()) GTEST_SKIP() << "no read-only folder could be made here";
    Open(c.language);
    program.messages.Clear();
    for (const char* name : {"a.wk4", "b.wk4", "c.wk4", "d.wk4", "e.wk4"})
      AddFile(program.CopyPlainWk4(program.root() / "in", name));
    ChooseOutputFolder(out);
    RunToEnd();

    std::vector<M> boxes = program.messages.Texts();
    ASSERT_EQ(boxes.size(), 2u);  // the folder once, then the closing notice
    EXPECT_TRUE(ui::ToQString(program.messages.Shown()[0].text).contains(Q(out)));
    EXPECT_EQ(boxes.back(), M::kRunHadFailures);
    EXPECT_EQ(program.messages.Count(M::kRunHadFailures), 1u);
    QString closing = LastBoxText();
    EXPECT_TRUE(closing.startsWith(ui::Message(M::kRunHadFailures))) << closing.toStdString();
    EXPECT_TRUE(closing.contains(QString::fromUtf8(c.failedCount))) << closing.toStdString();
    EXPECT_TRUE(closing.contains(Q(out))) << closing.toStdString();
    EXPECT_TRUE(window->RowToolTip(0).contains(Q(out)));
    EXPECT_TRUE(window->RowToolTip(4).contains(Q(out)));
    EXPECT_FALSE(fs::exists(out / "a.txt"));
  }
}

// A file deleted after it was listed says so, and the run goes on with the next one.
TEST_F(RunOutcomeTest, AVanishedFileSaysItNoLongerExists) {
  Open();
  fs::path gone = program.CopyPlainWk4(program.root() / "in", "gone.wk4");
  AddFile(gone);
  AddFile(program.CopyPlainWk4(program.root() / "in", "kept.wk4"));
  fs::remove(gone);
  RunToEnd();
  EXPECT_EQ(program.messages.Texts(), (std::vector<M>{M::kSourceGone, M::kRunHadFailures}));
  EXPECT_EQ(ui::ToQString(program.messages.Shown().front().text),
            "This file no longer exists.\n" + Q(gone));
  EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{"Failed!", "Success!"}));
  EXPECT_EQ(window->RowToolTip(0), Q(gone) + "\nThis file no longer exists.");
  EXPECT_TRUE(fs::exists(program.desktop() / "kept.txt"));
}

// Failures stay shown until the next run starts over.
TEST_F(RunOutcomeTest, TheNextRunStartsItsRowsAfresh) {
  Open();
  fs::path source = program.CopyPlainWk4(program.root() / "in");
  AddFile(source);
  ChooseOutputFolder(source);  // a file where a folder should be
  RunToEnd();
  EXPECT_EQ(ColumnTexts(*window, 2), std::vector<QString>{"Failed!"});
  Choose(window.get(), "cmbFolderSet", 2);
  RunToEnd();
  EXPECT_EQ(ColumnTexts(*window, 2), std::vector<QString>{"Success!"});
  EXPECT_EQ(window->RowToolTip(0), Q(source));
}

// During a run the status line says which file of how many is converted; the counts stay after.
TEST_F(RunOutcomeTest, TheStatusLineFollowsTheRun) {
  Open();
  fs::path folder = program.root() / "in";
  for (const char* name : {"1.wk4", "2.wk4", "3.wk4"})
    AddFile(program.CopyPlainWk4(folder, name));
  program.WriteText(program.desktop() / "3.txt", "older");  // the run stops to ask on the third
  QuestionHold hold(program.messages);
  Click(*window, "btnExcute");
  EXPECT_TRUE(hold.WaitUntilAsked([&] { return window->StatusText() == "3 of 3: 3.wk4"; }))
      << window->StatusText().toStdString();
  hold.Release();
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(window->StatusText(), "3 converted, 0 empty, 0 failed, 0 skipped");
}

// The row being converted is kept in view: the run stops to ask on the last of more files than
// the list can show at once, and that row is then on screen.
TEST_F(RunOutcomeTest, TheCurrentRowIsScrolledIntoView) {
  Open();
  constexpr int kFiles = 60;
  fs::path folder = program.root() / "in";
  for (int i = 1; i <= kFiles; ++i)
    AddFile(program.CopyPlainWk4(folder, std::to_string(i) + ".wk4"));
  program.WriteText(program.desktop() / (std::to_string(kFiles) + ".txt"), "older");
  auto lastRowShown = [&] {
    QRect row = List()->visualRect(List()->model()->index(kFiles - 1, 0));
    return List()->viewport()->rect().contains(row);
  };
  List()->scrollToTop();
  ASSERT_FALSE(lastRowShown()) << "the list shows every row: the test needs more files";

  QuestionHold hold(program.messages);
  Click(*window, "btnExcute");
  EXPECT_TRUE(hold.WaitUntilAsked(lastRowShown));
  hold.Release();
  ASSERT_TRUE(WaitForRun(*window));
}

// Folder names are cut to the column: the row's tooltip shows the whole path.
TEST_F(RunOutcomeTest, ARowsTooltipShowsTheWholePath) {
  Open();
  fs::path deep = program.root() / std::string(120, 'f') / std::string(80, 'g');
  fs::path source = program.CopyPlainWk4(deep);
  AddFile(source);
  QWidget* viewport = List()->viewport();
  QPoint inRow = List()->visualRect(List()->model()->index(0, 3)).center();
  QHelpEvent help(QEvent::ToolTip, inRow, viewport->mapToGlobal(inRow));
  QCoreApplication::sendEvent(viewport, &help);
  EXPECT_EQ(QToolTip::text(), Q(source));
  QToolTip::hideText();
}

}  // namespace
