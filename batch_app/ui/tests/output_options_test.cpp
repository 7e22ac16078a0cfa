// The output options dialog and the default-encoding dialog, opened from the main window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "sheetmill/engine/messages.h"
#include "ui_test_support.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

// Fixture that opens a main window for each test. The dialogs are separate top-level windows, so
// the tests reach them by object name instead of through the main window's children.
class OutputOptionsTest : public ::testing::Test {
 protected:
  // Presses the button on the main window, then looks the dialog up by name. EXPECT_NE does not
  // stop the test, so a caller must check the result for null before using it.
  QWidget* OpenOptions() {
    Click(*window, "BtnMore");
    QWidget* dialog = TopLevel("ChatDialog");
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  static QLineEdit* Edit(QWidget* dialog, const char* name) {
    return ControlAs<QLineEdit>(dialog, name);
  }
  static QAbstractButton* Button(QWidget* dialog, const char* name) {
    return ControlAs<QAbstractButton>(dialog, name);
  }
  // Selects a password option and types the password and its confirmation.
  static void FillGroup(QWidget* dialog, const char* option, const char* edit,
                        const char* confirmation, const QString& password,
                        const QString& confirmed) {
    // The option comes first: the edits stay disabled until it is chosen, and a disabled edit
    // takes no typed keys. An empty string types nothing, which is how the empty-password cases
    // are made.
    ClickOption(Button(dialog, option));
    QTest::keyClicks(Edit(dialog, edit), password);
    QTest::keyClicks(Edit(dialog, confirmation), confirmed);
  }

  // Must stay declared before window, whose initializer calls it. Members are destroyed in reverse
  // order, so the window also goes first.
  ProgramFixture program;
  std::unique_ptr<ui::VantorKestWnd> window = program.OpenMainWindow();
};

TEST_F(OutputOptionsTest, OpensWithLockedGreyEditsAndDisablesTheMainWindow) {
  QWidget* dialog = OpenOptions();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(window->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  for (const char* name : {"EdUP", "EdConfirmUP", "EdOP", "EdConfirmOP"}) {
    QLineEdit* edit = Edit(dialog, name);
    EXPECT_FALSE(edit->isEnabled()) << name;
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << name;
    EXPECT_EQ(edit->maxLength(), 32) << name;
  }
  ClickOption(Button(dialog, "OpUP"));
  EXPECT_TRUE(Edit(dialog, "EdUP")->isEnabled());
  EXPECT_TRUE(ControlAs<QWidget>(dialog, "Textcon1")->isEnabled());

  ClickIn(dialog, "btnCancel");
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(TopLevel("ChatDialog"), nullptr);
}

// Each failed check names its problem, keeps the dialog open and stores nothing further.
TEST_F(OutputOptionsTest, SaveChecksThePasswordsInOrder) {
  struct Case {
    const char* what;
    QString open, openConfirmed, permission, permissionConfirmed;
    M expected;
  };
  // Each row passes the checks of the rows above it and fails the next one. "abc" with "abc" gets
  // past the open password, for example, so "xyz" against "xy" is what fails in the fourth row.
  const Case cases[] = {
      {"open password empty", "", "", "", "", M::kOpenPasswordEmpty},
      {"open passwords differ", "abc", "abd", "", "", M::kOpenPasswordsDiffer},
      {"permission password empty", "abc", "abc", "", "", M::kPermissionPasswordEmpty},
      {"permission passwords differ", "abc", "abc", "xyz", "xy", M::kPermissionPasswordsDiffer},
      {"the same password twice", "abc", "abc", "abc", "abc", M::kPasswordsTheSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.messages.Clear();
    QWidget* dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    ClickOption(Button(dialog, "OpLineOut"));
    FillGroup(dialog, "OpUP", "EdUP", "EdConfirmUP", c.open, c.openConfirmed);
    // The first two cases fail on the open password, so the permission group is left unselected
    // for them.
    if (c.expected != M::kOpenPasswordEmpty && c.expected != M::kOpenPasswordsDiffer) {
      FillGroup(dialog, "OpOP", "EdOP", "EdConfirmOP", c.permission, c.permissionConfirmed);
    }
    ClickIn(dialog, "BtnStoreSet");
    EXPECT_EQ(program.messages.Texts(), std::vector<M>{c.expected});
    // The linear option was ticked before saving, so a value here would mean that part of a
    // refused save was stored.
    EXPECT_EQ(program.Setting("MoreSet", "LineStatus"), "<none>");
    EXPECT_EQ(TopLevel("ChatDialog"), dialog);
    // A mismatch empties the edit and puts the focus back in it. Focus only counts in an active
    // window, so an inactive dialog is accepted too.
    if (c.expected == M::kOpenPasswordsDiffer) {
      EXPECT_TRUE(Edit(dialog, "EdUP")->text().isEmpty());
      EXPECT_TRUE(Edit(dialog, "EdUP")->hasFocus() || !dialog->isActiveWindow());
    }
    // The main window is disabled while the dialog is open, so the dialog must be closed before
    // the next case can press BtnMore.
    ClickIn(dialog, "btnclose");
  }
}

TEST_F(OutputOptionsTest, SavedPasswordsComeBackUntilTheNextRun) {
  QWidget* dialog = OpenOptions();
  ASSERT_NE(dialog, nullptr);
  ClickOption(Button(dialog, "OpLineOut"));
  FillGroup(dialog, "OpOP", "EdOP", "EdConfirmOP", "secret", "secret");
  ClickIn(dialog, "BtnStoreSet");
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kSaveSuccessful});
  EXPECT_EQ(program.Setting("MoreSet", "LineStatus"), "True");
  // The saved choice must reach the open window's own options as well as the settings file.
  EXPECT_TRUE(window->outputOptions().linearOutput);
  ClickIn(dialog, "btnclose");

  dialog = OpenOptions();
  EXPECT_TRUE(Button(dialog, "OpOP")->isChecked());
  EXPECT_TRUE(Button(dialog, "OpLineOut")->isChecked());
  EXPECT_EQ(Edit(dialog, "EdConfirmOP")->text(), "secret");
  EXPECT_FALSE(Button(dialog, "OpUP")->isChecked());
  ClickIn(dialog, "btnclose");

  // A run needs at least one listed file; with an empty list the start button only shows a
  // message.
  program.dialogs.files.push_back(QString::fromStdString(
      program.CopyPlainWk4(program.root() / "in").string()));
  Click(*window, "btnAddFile");
  Choose(window.get(), "cmbFolderSet", 2);
  Click(*window, "btnExcute");
  ASSERT_TRUE(WaitForRun(*window));
  // The run clears both password options and the linear choice, in the dialog and in the stored
  // setting.
  dialog = OpenOptions();
  EXPECT_FALSE(Button(dialog, "OpOP")->isChecked());
  EXPECT_FALSE(Button(dialog, "OpUP")->isChecked());
  EXPECT_FALSE(Button(dialog, "OpLineOut")->isChecked());
  EXPECT_EQ(program.Setting("MoreSet", "LineStatus"), "False");
}

TEST_F(OutputOptionsTest, DefaultEncodingIsWhatTheMainWindowStartsWith) {
  Click(*window, "BtnDetailSet");
  QWidget* dialog = TopLevel("DetailPage");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(window->isEnabled());
  auto* languages = ControlAs<QComboBox>(dialog, "ComboUI2");
  auto* encodings = ControlAs<QComboBox>(dialog, "ComboUI1");
  EXPECT_EQ(languages->currentIndex(), 3);
  EXPECT_EQ(encodings->currentText(), "Shift_JIS");

  // The language is chosen first because it decides which encodings are listed. Language 1 lists
  // ChineseGBK and GB18030, so index 1 is GB18030.
  Choose(dialog, "ComboUI2", 1);
  Choose(dialog, "ComboUI1", 1);
  EXPECT_EQ(encodings->currentText(), "GB18030");
  ClickIn(dialog, "savebtn");
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kSaveSuccessful});
  // Unlike the output options dialog, this one closes itself on a successful save.
  EXPECT_EQ(TopLevel("DetailPage"), nullptr);
  EXPECT_TRUE(window->isEnabled());
  // Both values are stored as list positions: the language, then the encoding within that
  // language's list.
  EXPECT_EQ(program.Setting("Setting", "pDefLangName"), "1");
  EXPECT_EQ(program.Setting("Setting", "pGroupName"), "1");

  // A newly opened window can only show GB18030 by reading the stored choice.
  window = program.OpenMainWindow();
  EXPECT_EQ(ControlAs<QComboBox>(window.get(), "ComboUI1")->currentText(), "GB18030");
}

}  // namespace
