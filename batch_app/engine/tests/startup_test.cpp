/*
 * Covers what happens around program start: the lock that keeps a second instance out, finding the
 * user's folders, clearing temporary logs and passing on the chosen language. Taking the lock and
 * acting on the result are separate steps: the constructor records an outcome, and the claim
 * function turns it into a message and a go-or-stop answer.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/startup.h"

namespace {

using namespace sheetmill;
using engine_test::ScratchFolder;
namespace fs = std::filesystem;

TEST(SingleInstance, ASecondInstanceIsToldAndMustEnd) {
  ScratchFolder folder;
  engine_test::RecordingMessages messages;
  ScopedMessageService installed(messages);
  {
    // The inner block limits the lifetime of both instances. The lock is released when they are
    // destroyed, which the check after the block depends on.
    SingleInstance first(folder.path());
    EXPECT_EQ(first.outcome(), SingleInstance::Outcome::kFirst);
    EXPECT_TRUE(ClaimSingleInstance(first));
    SingleInstance second(folder.path());
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::kAlreadyRunning);
    EXPECT_FALSE(ClaimSingleInstance(second));
    // One box in total: the first claim was silent, and the refused one told the user.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, MessageId::kAlreadyRunning);
    EXPECT_EQ(messages.shown[0].style, MessageStyle::kInformation);
  }
  SingleInstance again(folder.path());  // the first one ended: the lock is free
  EXPECT_EQ(again.outcome(), SingleInstance::Outcome::kFirst);
}

// The given folder is really a plain file, so no lock can be made inside it. The user gets a
// message, but the claim still returns true: a broken lock must not keep the program from
// starting.
TEST(SingleInstance, ALockThatCannotBeTakenIsReportedAndTheProgramGoesOn) {
  ScratchFolder folder;
  engine_test::WriteFile(folder / "file", std::string("not a folder"));
  engine_test::RecordingMessages messages;
  ScopedMessageService installed(messages);
  SingleInstance instance(folder / "file");
  EXPECT_EQ(instance.outcome(), SingleInstance::Outcome::kLockFailed);
  EXPECT_TRUE(ClaimSingleInstance(instance));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].textId, MessageId::kMutexFailed);
}

// $HOME in the file is replaced by the home folder passed in, not by the environment, which keeps
// the test independent of the user running it. An absolute entry is taken as it is. Without the
// file, the result is the home folder plus the fallback name.
TEST(UserFolders, ComeFromTheUserDirsFileOrTheHomeFolder) {
  ScratchFolder folder;
  engine_test::WriteFile(folder / "user-dirs.dirs",
                         std::string("# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                     "XDG_DOCUMENTS_DIR=\"/data/docs\"\n"));
  EXPECT_EQ(UserFolder("XDG_DESKTOP_DIR", folder / "user-dirs.dirs", "/home/u", "Desktop"),
            "/home/u/Schreibtisch");
  EXPECT_EQ(UserFolder("XDG_DOCUMENTS_DIR", folder / "user-dirs.dirs", "/home/u", "Documents"),
            "/data/docs");
  EXPECT_EQ(UserFolder("XDG_DESKTOP_DIR", folder / "missing", "/home/u", "Desktop"),
            "/home/u/Desktop");
}

TEST(TemporaryLogFolder, IsRemovedWithEverythingInIt) {
  ScratchFolder folder;
  fs::create_directories(folder / "qzw/deeper");
  engine_test::WriteFile(folder / "qzw/a.log", std::string("log"));
  engine_test::WriteFile(folder / "qzw/deeper/b.log", std::string("log"));
  engine_test::WriteFile(folder / "keep.txt", std::string("mine"));
  // Takes the parent folder and removes its "qzw" subfolder with everything nested in it. The file
  // next to it must survive.
  RemoveTemporaryLogFolder(folder.path());
  EXPECT_FALSE(fs::exists(folder / "qzw"));
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
  RemoveTemporaryLogFolder(folder.path());  // missing: no error
}

// The chosen interface language is stored apart from the message language and has to be applied
// before texts change.
TEST(UiLanguageState, WorkerThreadsTakeTheChosenLanguage) {
  SetCurrentUiLanguage(UiLanguage::kJapanese);
  ApplyUiLanguage(CurrentUiLanguage());
  EXPECT_EQ(MessageLanguage(), kLanguageJapanese);
  // Puts the shared state back for later tests. Applying "none" would leave the catalogue in
  // Japanese, so English is set directly.
  SetCurrentUiLanguage(UiLanguage::kNone);
  SetMessageLanguage(kLanguageEnglish);
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  // Relies on the test program being called engine_tests, so renaming that build target breaks
  // this check.
  EXPECT_TRUE(fs::exists(ProgramFolder() / "engine_tests"));
}

}  // namespace
