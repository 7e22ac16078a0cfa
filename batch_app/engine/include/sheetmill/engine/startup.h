// What the program settles before its first window and after its last: one instance at a
// time, the user's folders, the language, and the clean-up of the temporary log folder.
#pragma once

#include <filesystem>
#include <string_view>

#include "sheetmill/engine/ui_language.h"

namespace sheetmill {

// One running program per user: a lock on a file in the user's runtime folder, held for the
// life of the object and released by the system even when the program dies.
class SingleInstance {
 public:
  enum class Outcome { kFirst, kAlreadyRunning, kLockFailed };

  // The lock file "Sheetmill.lock" in the folder (default: the user's runtime folder).
  explicit SingleInstance(const std::filesystem::path& folder = RuntimeFolder());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome outcome() const { return outcome_; }

  // $XDG_RUNTIME_DIR, else a folder of the user's own in the temporary directory.
  static std::filesystem::path RuntimeFolder();

 private:
  int descriptor_ = -1;
  Outcome outcome_ = Outcome::kLockFailed;
};

// The start-up rule: a second instance is told "Program has been running." and must end with
// -1; a lock that cannot be taken is reported and the program goes on. Returns whether the
// program may go on.
bool ClaimSingleInstance(const SingleInstance& instance);

// The folder of the running program.
std::filesystem::path ProgramFolder();
// The user's Desktop and Documents folders from the XDG user-folder settings, else ~/Desktop
// and ~/Documents.
std::filesystem::path DesktopFolder();
std::filesystem::path DocumentsFolder();
// The same from a given user-dirs file and home folder (for tests and other users).
std::filesystem::path UserFolder(std::string_view key, const std::filesystem::path& userDirsFile,
                                 const std::filesystem::path& home, std::string_view fallback);

// The UI language number the windows and the worker threads share.
UiLanguage CurrentUiLanguage();
void SetCurrentUiLanguage(UiLanguage language);

// The folder of debug logs, "qzw" in the user's temporary directory, removed with everything
// in it at exit; failures are ignored and a missing folder is no error.
void RemoveTemporaryLogFolder();
void RemoveTemporaryLogFolder(const std::filesystem::path& temporaryDirectory);

}  // namespace sheetmill
