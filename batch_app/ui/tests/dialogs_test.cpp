// The file-information, password, language and about dialogs and the two pop-up menus.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "qt_text.h"
#include "qt_translations.h"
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

// What a real message box showed before the watcher answered it.
struct SeenBox {
  QString text;
  QStringList buttons;  // sorted
};

// Answers the program's real message boxes as they open, with their escape button (Cancel for a
// question), and notes what each showed.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
    timer_.start(10);
  }
  std::vector<SeenBox> seen;

 private:
  void AnswerOpenBoxes() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      SeenBox noted{box->text(), {}};
      for (QAbstractButton* button : box->buttons())
        noted.buttons << button->text();
      noted.buttons.sort();
      seen.push_back(noted);
      box->escapeButton()->click();
    }
  }
  QTimer timer_;
};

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
  // Picks an entry of the language dialog (0 Chinese, 1 English, 2 Japanese) and saves it.
  void SwitchLanguage(int entry) {
    window->Notify(Command("menu_Language"));
    Choose(TopLevel("LanguageChoose"), "LanguageSel", entry);
    ClickIn(TopLevel("LanguageChoose"), "savebtn");
  }
  // Runs the listed files with the program's real boxes, answered as they open.
  std::vector<SeenBox> RunInRealBoxes() {
    ui::WindowMessageService realBoxes;
    SetMessageService(&realBoxes);
    BoxWatcher watcher;
    Click(*window, "btnExcute");
    bool finished = WaitForRun(*window);
    SetMessageService(&program.messages);
    EXPECT_TRUE(finished);
    return watcher.seen;
  }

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
  window->fileList().AddEntry({u"locked.wk4", u"/nowhere/", Encryption::kEncrypted, u"", {}, {}});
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

// The listed files stay, with what became of them: a switch never empties the user's list, and
// why a file failed is said in the new language.
TEST_F(DialogsTest, LanguageSwitchKeepsTheListWithStatesAndReasons) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  fs::path gone = program.CopyPlainWk4(program.root() / "in", "gone.wk4");
  program.dialogs.files.push_back(QString::fromStdString(gone.string()));
  Click(*window, "btnAddFile");
  fs::remove(gone);
  Click(*window, "btnExcute");
  ASSERT_TRUE(WaitForRun(*window));
  QString goneTip = window->RowToolTip(1);
  ASSERT_TRUE(goneTip.endsWith("This file no longer exists."));
  program.messages.Clear();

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
  EXPECT_EQ(ColumnTexts(*window, 0), (std::vector<QString>{"sheetjs-CRLFR9.WK4", "gone.wk4"}));
  EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{QString::fromUtf8("成功しました。"),
                                                           QString::fromUtf8("失敗しました。")}));
  EXPECT_EQ(window->RowToolTip(1), goneTip.section('\n', 0, 0) + "\n" +
                                       QString::fromUtf8("このファイルはもうありません。"));
  EXPECT_EQ(window->StatusText(),
            QString::fromUtf8("変換 1 件、空 0 件、失敗 1 件、スキップ 0 件"));
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(program.messages.Texts().empty());
  EXPECT_EQ(program.Setting("LanguageVersion", "Language"), "<none>");  // nothing is written

  window->Notify(Command("menu_Language"));
  Choose(TopLevel("LanguageChoose"), "LanguageSel", 1);
  ClickIn(TopLevel("LanguageChoose"), "savebtn");
  EXPECT_EQ(ControlAs<QAbstractButton>(window.get(), "btnExcute")->text(), "Start");
  EXPECT_EQ(window->RowToolTip(1), goneTip);
}

// A switch while files are converted rebuilds the window with the run's controls still off and
// its rows in place; the run goes on to its end.
TEST_F(DialogsTest, LanguageSwitchDuringARunKeepsTheRunsControlsOff) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  AddFile("lotus/wk4/sheetjs-crlfq9.wk4");
  program.WriteText(program.desktop() / "sheetjs-crlfq9.txt", "older");  // the run asks here
  QuestionHold hold(program.messages);
  Click(*window, "btnExcute");
  ASSERT_TRUE(hold.WaitUntilAsked());
  SwitchLanguage(2);  // Japanese
  EXPECT_EQ(ControlAs<QAbstractButton>(window.get(), "btnExcute")->text(),
            QString::fromUtf8("キャンセル"));
  EXPECT_TRUE(ControlAs<QAbstractButton>(window.get(), "btnExcute")->isEnabled());
  for (const char* name : {"btnAddFile", "btnRemoveAll", "cmbFolderSet", "filelist"})
    EXPECT_FALSE(FindIn(window.get(), name)->isEnabled()) << name;
  EXPECT_EQ(List()->RowCount(), 2);
  hold.Release();
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(FindIn(window.get(), "btnAddFile")->isEnabled());
  const QString success = QString::fromUtf8("成功しました。");
  EXPECT_EQ(ColumnTexts(*window, 2), (std::vector<QString>{success, success}));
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

// The texts of an open dialog's buttons, in the order named; the last one closes the dialog.
QStringList ButtonTexts(const char* dialogName, std::initializer_list<const char*> buttons) {
  QWidget* dialog = TopLevel(dialogName);
  if (dialog == nullptr) return {QString("<no %1>").arg(dialogName)};
  QStringList texts;
  for (const char* name : buttons) {
    auto* button = ControlAs<QAbstractButton>(dialog, name);
    texts << (button ? button->text() : QString("<no %1>").arg(name));
  }
  ClickIn(dialog, *std::prev(buttons.end()));
  return texts;
}

// The words of the answering buttons, and the entry of the language list that picks them.
struct ButtonWords {
  int entry;
  const char* ok;
  const char* cancel;
  const char* save;
};
const ButtonWords kJapaneseAndChinese[] = {{2, "OK", "キャンセル", "保存"},
                                           {0, "确定", "取消", "保存"}};

// The dialogs' answering buttons say the catalogue's words in the windows' language.
TEST_F(DialogsTest, DialogButtonsSpeakTheWindowsLanguage) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  window->fileList().AddEntry({u"locked.wk4", u"/nowhere/", Encryption::kEncrypted, u"", {}, {}});
  ASSERT_TRUE(WaitUntil([&] { return List()->RowCount() == 2; }));
  for (const ButtonWords& words : kJapaneseAndChinese) {
    SwitchLanguage(words.entry);
    const QString ok = QString::fromUtf8(words.ok), cancel = QString::fromUtf8(words.cancel),
                  save = QString::fromUtf8(words.save);
    window->Notify(Command("menu_Language"));
    EXPECT_EQ(ButtonTexts("LanguageChoose", {"savebtn", "cancelbtn"}), (QStringList{ok, cancel}));
    Click(*window, "BtnMore");
    EXPECT_EQ(ButtonTexts("ChatDialog", {"BtnStoreSet", "btnCancel"}), (QStringList{save, cancel}));
    Click(*window, "BtnDetailSet");
    EXPECT_EQ(ButtonTexts("DetailPage", {"savebtn", "cancelbtn"}), (QStringList{save, cancel}));
    List()->SelectRow(0);
    window->Notify(Command("menu_FileInfo"));
    EXPECT_EQ(ButtonTexts("FileInfoDialog", {"btnOK"}), QStringList{ok});
    List()->SelectRow(1);
    window->Notify(Command("menu_Decrypt"));
    EXPECT_EQ(ButtonTexts("PWPage", {"OK", "Cancel"}), (QStringList{ok, cancel}));
    EXPECT_TRUE(window->isEnabled());
  }
}

// The boxes' buttons, the overwrite question's too, say the catalogue's words in the windows'
// language, even on a system without Qt's own texts for it.
TEST_F(DialogsTest, BoxButtonsSpeakTheWindowsLanguage) {
  AddFile("lotus/wk4/sheetjs-CRLFR9.WK4");
  program.WriteText(program.desktop() / "sheetjs-CRLFR9.txt", "older");
  for (const ButtonWords& words : kJapaneseAndChinese) {
    SwitchLanguage(words.entry);
    const QString ok = QString::fromUtf8(words.ok), cancel = QString::fromUtf8(words.cancel);
    ui::LoadQtTranslations(UiLanguage::kEnglish);
    std::vector<SeenBox> seen = RunInRealBoxes();
    ui::LoadQtTranslations(window->uiLanguage());

    ASSERT_EQ(seen.size(), 2u);  // the overwrite question, answered Cancel, and the closing notice
    EXPECT_TRUE(seen[0].text.startsWith(ui::Message(M::kOverwriteQuestion)));
    QStringList question{ok, cancel};
    question.sort();
    EXPECT_EQ(seen[0].buttons, question);
    EXPECT_EQ(seen[1].buttons, QStringList{ok});
    EXPECT_EQ(ColumnTexts(*window, 2), std::vector<QString>{ui::Message(M::kSkippedState)});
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
