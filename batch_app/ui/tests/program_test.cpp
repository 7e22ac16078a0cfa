// Start-up: one instance at a time, the windows' language from the settings and the desktop,
// settings that are missing, out of range or garbage, and a program without its skins.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>

#include "program.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/startup.h"
#include "ui_test_support.h"
#include "windowkit/resources.h"

namespace {

using namespace sheetmill;
using namespace ui_test;
using M = MessageId;

// What Qt's own button boxes call Cancel in the language its translations are loaded for.
QString QtCancelText() {
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  return buttons.button(QDialogButtonBox::Cancel)->text().remove('&');
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { program.InstallBuiltSkins(); }

  std::unique_ptr<ui::VantorKestWnd> Start(int systemLanguage = kLanguageEnglish,
                                           QStringList paths = {}) {
    ui::StartupSettings settings;
    settings.environment = program.environment();
    settings.runtimeFolder = program.root() / "runtime";
    settings.systemLanguageId = systemLanguage;
    settings.paths = std::move(paths);
    fs::create_directories(settings.runtimeFolder);
    return ui::StartProgram(settings, &instance, &exitCode);
  }
  QString StartText(ui::VantorKestWnd& window) {
    return ControlAs<QAbstractButton>(&window, "btnExcute")->text();
  }
  int Index(ui::VantorKestWnd& window, const char* name) {
    return ControlAs<QComboBox>(&window, name)->currentIndex();
  }

  ProgramFixture program;
  std::unique_ptr<SingleInstance> instance;
  int exitCode = 99;
};

TEST_F(ProgramTest, TheWindowCarriesTheProgramsIcon) {
  auto window = Start();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->windowTitle(), "Sheetmill");
}

TEST_F(ProgramTest, ASecondInstanceIsRefused) {
  SingleInstance first(program.root() / "runtime");
  EXPECT_EQ(Start(), nullptr);
  EXPECT_EQ(exitCode, -1);
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kAlreadyRunning});
}

// The desktop's language wins when it is one of the three; the setting decides otherwise.
TEST_F(ProgramTest, LanguageComesFromTheDesktopThenTheSetting) {
  program.WriteText(program.startFolder() / "setting.ini", "[LanguageVersion]\nLanguage=English\n");
  auto window = Start(kLanguageJapanese);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->uiLanguage(), UiLanguage::kJapanese);
  EXPECT_EQ(StartText(*window), QString::fromUtf8("開始"));
  EXPECT_EQ(QtCancelText(), QString::fromUtf8("キャンセル"));  // Qt's own dialogs too
  window.reset();
  instance.reset();

  program.WriteText(program.startFolder() / "setting.ini", "[LanguageVersion]\nLanguage=chinese\n");
  window = Start(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->uiLanguage(), UiLanguage::kSimplifiedChinese);
  EXPECT_EQ(StartText(*window), QString::fromUtf8("开始"));
  EXPECT_EQ(QtCancelText(), QString::fromUtf8("取消"));
}

// Paths handed over on the command line (the desktop's "Open with") are listed as a drop is:
// a WK3 worksheet is taken, anything else is named with its reason.
TEST_F(ProgramTest, PathsOnTheCommandLineAreListedOrRefusedWithTheReason) {
  fs::path wk3 = program.CopyCorpusFile("lotus/wk3/sheetjs-CRLFR9.WK3", program.root() / "in");
  fs::path notes = program.root() / "in" / "notes.txt";
  program.WriteText(notes, "not a spreadsheet");
  auto window = Start(kLanguageEnglish, {QString::fromStdString(wk3.string()),
                                         QString::fromStdString(notes.string())});
  ASSERT_NE(window, nullptr);
  window->WaitForAdding();
  EXPECT_EQ(ColumnTexts(*window, 0), std::vector<QString>{"sheetjs-CRLFR9.WK3"});
  ASSERT_EQ(program.messages.Texts(), std::vector<M>{M::kFilesRefused});
  EXPECT_EQ(program.messages.Shown()[0].text,
            u"These files cannot be added:\n" + notes.u16string() + u": not a Lotus file");
}

TEST_F(ProgramTest, SettingsOutOfRangeOrGarbageTakeTheirDefaults) {
  program.WriteText(program.programFolder() / "setting.ini",
                    "[Setting]\npDefLangName=9\npGroupName=-3\n");
  auto window = Start();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Index(*window, "ComboUI2"), 0);
  EXPECT_EQ(Index(*window, "ComboUI1"), 0);
  window.reset();
  instance.reset();

  program.WriteText(program.programFolder() / "setting.ini", std::string("\xff\0[[=\n\x01", 7));
  window = Start();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Index(*window, "ComboUI2"), 0);
  // A choice still lands in the file, replacing the garbage.
  Choose(window.get(), "cmbFolderSet", 0);
  EXPECT_EQ(program.Setting("MoreSet", "AddTime"), "True");
}

// A settings file that cannot be replaced (here a folder stands in its place): the choices are
// not kept, and the window goes on working.
TEST_F(ProgramTest, AnUnwritableSettingsFileIsNoObstacle) {
  fs::create_directories(program.programFolder() / "setting.ini");
  auto window = Start();
  ASSERT_NE(window, nullptr);
  Choose(window.get(), "cmbFolderSet", 0);
  Choose(window.get(), "ComboUI2", 4);
  EXPECT_TRUE(fs::is_directory(program.programFolder() / "setting.ini"));
  EXPECT_EQ(ControlAs<QComboBox>(window.get(), "ComboUI1")->currentText(), "ISO-8859-1");
  EXPECT_TRUE(program.messages.Texts().empty());
}

TEST_F(ProgramTest, WithoutAnySkinTheProgramSaysSoAndEnds) {
  fs::remove_all(program.programFolder() / "skin");
  for (const char* name :
       {"VantorSkin+icon_en.zip", "VantorSkin+icon_jp.zip", "VantorSkin+icon_cn.zip"}) {
    fs::remove(program.programFolder() / name);
  }
  EXPECT_EQ(Start(), nullptr);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(program.messages.Texts(), std::vector<M>{M::kSkinMissing});
}

TEST_F(ProgramTest, AMissingArchiveFallsBackToTheSkinFolder) {
  fs::remove(program.programFolder() / "VantorSkin+icon_jp.zip");
  auto window = Start(kLanguageJapanese);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(program.messages.Texts().empty());
  EXPECT_FALSE(StartText(*window).isEmpty());
}

}  // namespace
