// The file-information, password, language and about dialogs and the two pop-up menus.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <atomic>
#include <thread>

#include "sheetmill/engine/file_list.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill_fixtures/real_files.h"
#include "ui_test_support.h"
#include "window_messages.h"
#include "windowkit/list_view.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

windowkit::Notification Command(const char* name, QPoint point = {}) {
  windowkit::Notification notification;
  notification.type = name;
  notification.sender = "filelist";
  notification.point = point;
  return notification;
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.InstallBuiltSkins();
    window = program.OpenMainWindow();
  }
  void AddFile(const char* relative) {
    fs::path file = program.CopyCorpusFile(relative, program.root() / "in");
    program.dialogs.files.push_back(QString::fromStdString(file.string()));
    Click(*window, "btnAddFile");
  }
  windowkit::ListView* List() { return ControlAs<windowkit::ListView>(window.get(), "filelist"); }

  ProgramFixture program;
  std::unique_ptr<ui::VantorKestWnd> window;
};

TEST_F(DialogsTest, FileInformationShowsTheDocumentsProperties) {
  const std::string lotusFtp = "wk4/opf-testLotus123-lotusftp.wk4";
  if (fixtures::RealLotusFile(lotusFtp).empty())
    GTEST_SKIP() << fixtures::MissingRealLotusFiles({lotusFtp});
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  AddFile(("lotus/" + lotusFtp).c_str());
  struct Case {
    int row;
    const char* field;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "AUTHOR", "Sheet JS"}, Case{1, "COMMENT",
                                            "This sample file contains a database table that "
                                            "can be used with the database commands."}}) {
    List()->SelectRow(c.row);
    window->Notify(Command("menu_FileInfo"));
    QWidget* dialog = TopLevel("FileInfoDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(ControlAs<QLineEdit>(dialog, c.field)->text(), c.text);
    ClickIn(dialog, "btnOK");
    EXPECT_TRUE(window->isEnabled());
  }
  EXPECT_TRUE(program.messages.Texts().empty());
}

TEST_F(DialogsTest, DecryptAndInformationFollowTheEncryptionState) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  List()->SelectRow(0);
  window->Notify(Command("menu_Decrypt"));
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kNoNeedToDecrypt});

  // An encrypted entry without its password: no information, and the password is asked for.
  program.messages.Clear();
  window->fileList().AddEntry({u"locked.wk4", u"/nowhere/", Encryption::kEncrypted, u""});
  ASSERT_TRUE(WaitUntil([&] { return List()->RowCount() == 2; }));
  List()->SelectRow(1);
  window->Notify(Command("menu_FileInfo"));
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kMustDecryptFirst});
  window->Notify(Command("menu_Decrypt"));
  QWidget* dialog = TopLevel("PWPage");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(window->isEnabled());  // the password dialog leaves the main window usable
  EXPECT_EQ(ControlAs<QLineEdit>(dialog, "inputpw")->echoMode(), QLineEdit::Password);
  ClickIn(dialog, "Cancel");
  EXPECT_EQ(TopLevel("PWPage"), nullptr);
}

TEST_F(DialogsTest, LanguageSwitchRebuildsTheWindowEmpty) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  window->Notify(Command("menu_Language"));
  QWidget* dialog = TopLevel("LanguageChoose");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlAs<QComboBox>(dialog, "LanguageSel")->currentIndex(), 0);
  Choose(dialog, "LanguageSel", 2);  // Japanese
  ClickIn(dialog, "savebtn");

  EXPECT_EQ(window->uiLanguage(), UiLanguage::kJapanese);
  EXPECT_EQ(MessageLanguage(), kLanguageJapanese);
  EXPECT_EQ(ControlAs<QAbstractButton>(window.get(), "btnExcute")->text(),
            QString::fromStdU16String(LoadMessage(M::kButtonStart)));
  EXPECT_NE(ControlAs<QAbstractButton>(window.get(), "btnAddFolder")->text(), "Add folder...");
  EXPECT_EQ(List()->RowCount(), 0);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(program.messages.Texts().empty());
  EXPECT_EQ(program.Setting("LanguageVersion", "Language"), "<none>");  // nothing is written

  window->Notify(Command("menu_Language"));
  Choose(TopLevel("LanguageChoose"), "LanguageSel", 1);
  ClickIn(TopLevel("LanguageChoose"), "savebtn");
  EXPECT_EQ(ControlAs<QAbstractButton>(window.get(), "btnExcute")->text(), "Start");
}

// Qt's own boxes and dialogs speak the windows' language too.
TEST_F(DialogsTest, LanguageSwitchTranslatesQtsOwnButtons) {
  struct Case {
    int entry;
    const char* cancel;
  };
  for (const Case& c : {Case{2, "キャンセル"}, Case{0, "取消"}, Case{1, "Cancel"}}) {
    window->Notify(Command("menu_Language"));
    Choose(TopLevel("LanguageChoose"), "LanguageSel", c.entry);
    ClickIn(TopLevel("LanguageChoose"), "savebtn");
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'),
              QString::fromUtf8(c.cancel));
  }
}

TEST_F(DialogsTest, LanguageSwitchKeepsTheWindowsSize) {
  QSize chosen = window->minimumSize() + QSize(173, 91);
  window->resize(chosen);
  window->Notify(Command("menu_Language"));
  Choose(TopLevel("LanguageChoose"), "LanguageSel", 2);  // Japanese
  ClickIn(TopLevel("LanguageChoose"), "savebtn");
  EXPECT_EQ(window->uiLanguage(), UiLanguage::kJapanese);
  EXPECT_EQ(window->size(), chosen);
}

TEST_F(DialogsTest, AboutShowsTheSevenParagraphsWithTheFourthAndFifthSwapped) {
  window->Notify(Command("menu_About"));
  QWidget* dialog = TopLevel("KestAboutDialog");
  ASSERT_NE(dialog, nullptr);
  QString text = ControlAs<QTextEdit>(dialog, "view_richedit")->toPlainText();
  std::vector<qsizetype> places;
  for (M paragraph :
       {M::kAbout1, M::kAbout2, M::kAbout3, M::kAbout5, M::kAbout4, M::kAbout6, M::kAbout7}) {
    places.push_back(text.indexOf(QString::fromStdU16String(LoadMessage(paragraph, 1600))));
  }
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
  EXPECT_GE(places.front(), 0);
  ClickIn(dialog, "closebtn");
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(DialogsTest, HelpOpensTheManualOfTheLanguage) {
  window->Notify(Command("menu_Help"));
  ASSERT_EQ(program.dialogs.opened.size(), 1u);
  EXPECT_EQ(program.dialogs.opened[0], program.programFolder() / "doc" / "Sheetmill.en.doc");

  fs::remove_all(program.programFolder() / "doc");
  window->Notify(Command("menu_Help"));
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kHelpMissing});
}

// Opened near the bottom-right corner, the menu opens up and to the left, inside the work area.
TEST_F(DialogsTest, ListMenuStaysInsideTheWorkAreaAndSendsItsCommand) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window->Notify(Command("menu", area.bottomRight() - QPoint(2, 2)));
  QWidget* menu = TopLevel("ListMenuWnd");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(area.contains(menu->frameGeometry())) << menu->frameGeometry().x();

  ClickIn(menu, "menu_DeleteAll");
  ASSERT_TRUE(WaitUntil([&] { return List()->RowCount() == 0; }));
  EXPECT_EQ(TopLevel("ListMenuWnd"), nullptr);
}

TEST_F(DialogsTest, EscapeClosesAMenuWithoutACommand) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  Click(*window, "menubtn");
  QWidget* menu = TopLevel("SysMenuWnd");
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([] { return TopLevel("SysMenuWnd") == nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(program.dialogs.opened.empty());
  EXPECT_EQ(TopLevel("KestAboutDialog"), nullptr);
  EXPECT_EQ(List()->RowCount(), 1);
}

}  // namespace

namespace {

// A box asked for on a worker thread is shown on the window thread while the worker waits.
TEST(WindowMessageServiceTest, BoxesOfWorkerThreadsAreShownOnTheWindowThread) {
  QThread* shownOn = nullptr;
  sheetmill::ui::WindowMessageService service([&](QWidget*, const sheetmill::MessageRequest&) {
    shownOn = QThread::currentThread();
    return sheetmill::MessageAnswer::kCancel;
  });
  std::atomic<int> answer{0};
  std::thread worker([&] {
    sheetmill::MessageRequest request;
    request.style = sheetmill::MessageStyle::kOkCancel;
    answer = int(service.Show(request));
  });
  ASSERT_TRUE(ui_test::WaitUntil([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(answer.load(), int(sheetmill::MessageAnswer::kCancel));

  service.SetClosing(true);  // a closing program answers at once, without a box
  shownOn = nullptr;
  EXPECT_EQ(service.Show({}), sheetmill::MessageAnswer::kCancel);
  EXPECT_EQ(shownOn, nullptr);
}

}  // namespace
