// The main window driven as a user drives it: its controls pressed with the mouse, its lists
// chosen, files added through the answering dialogs, runs over real Lotus files.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/settings.h"
#include "ui_test_support.h"
#include "windowkit/list_view.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

class MainWindowTest : public ::testing::Test {
 protected:
  QString Text(const char* name) {
    auto* edit = ControlAs<QLineEdit>(window.get(), name);
    return edit ? edit->text() : QString();
  }
  QComboBox* Combo(const char* name) { return ControlAs<QComboBox>(window.get(), name); }
  QAbstractButton* Button(const char* name) { return ControlAs<QAbstractButton>(window.get(), name); }

  ProgramFixture program;
  std::unique_ptr<ui::VantorKestWnd> window = program.OpenMainWindow();
};

TEST_F(MainWindowTest, FirstStartOffersJapaneseShiftJisAndTheDesktop) {
  EXPECT_EQ(Combo("ComboUI2")->currentIndex(), 3);
  EXPECT_EQ(Combo("ComboUI1")->currentText(), "Shift_JIS");
  EXPECT_FALSE(Button("OptionBig")->isEnabled());
  EXPECT_FALSE(Button("OptionLittle")->isEnabled());
  EXPECT_EQ(Combo("cmbFolderSet")->currentIndex(), 1);
  EXPECT_EQ(Text("edOutPath").toStdString(), program.desktop().string());
  EXPECT_FALSE(Button("BtnOutPath")->isEnabled());
  EXPECT_EQ(Button("btnExcute")->text(), "Start");
  EXPECT_EQ(window->windowTitle(), "Sheetmill");
}

}  // namespace
