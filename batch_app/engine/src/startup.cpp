/*
 * Finds the folders the program works with, detects a copy that is already running, and keeps the
 * interface language. A SingleInstance locks a file when built, and ClaimSingleInstance turns its
 * outcome into a message and a decision to go on or not. The object must live as long as the
 * program should count as running, because its destructor gives the lock up. The desktop and
 * documents folders come from user-dirs.dirs, or else from a fixed name below the home folder.
 */
#include "sheetmill/engine/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "sheetmill/engine/message_service.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path("/");
}

fs::path UserDirsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path folder = config && *config ? fs::path(config) : HomeFolder() / ".config";
  return folder / "user-dirs.dirs";
}

// A line such as XDG_DESKTOP_DIR="$HOME/Desktop".
bool ParseUserDir(const std::string& line, std::string_view key, const fs::path& home,
                  fs::path& folder) {
  std::string prefix = std::string(key) + "=\"";
  // The extra character is the closing quote. Without that test a line ending at the opening quote
  // would pass, and the length computed below would wrap round.
  if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') {
    return false;
  }
  std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  if (value.rfind("$HOME", 0) == 0) {
    // "$HOME/Desktop" leaves "/Desktop" after its first five characters. relative_path drops the
    // slash, since joining an absolute path would discard home.
    folder = home / fs::path(value.substr(5)).relative_path();
  } else if (!value.empty() && value.front() == '/') {
    folder = value;
  } else {
    return false;
  }
  return true;
}

std::atomic<UiLanguage> uiLanguage{UiLanguage::kNone};

}  // namespace

SingleInstance::SingleInstance(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  fs::path lock = folder / "Sheetmill.lock";
  descriptor_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor_ < 0) return;
  // LOCK_NB makes the call return at once instead of waiting for the other copy. The lock, not the
  // file, marks a running copy, so a file left behind by an earlier run blocks nobody.
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
    outcome_ = Outcome::kFirst;
  } else {
    outcome_ = errno == EWOULDBLOCK ? Outcome::kAlreadyRunning : Outcome::kLockFailed;
  }
}

SingleInstance::~SingleInstance() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

fs::path SingleInstance::RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::error_code error;
  // The user id keeps the folders of different users apart in the shared temporary folder.
  return fs::temp_directory_path(error) / ("sheetmill-" + std::to_string(::getuid()));
}

bool ClaimSingleInstance(const SingleInstance& instance) {
  switch (instance.outcome()) {
    case SingleInstance::Outcome::kFirst:
      return true;
    // A failed lock does not show that another copy runs, so the user is told and the program goes
    // on.
    case SingleInstance::Outcome::kLockFailed:
      ShowMessage(nullptr, MessageId::kMutexFailed, MessageId::kCaptionNotice,
                  MessageStyle::kInformation);
      return true;
    case SingleInstance::Outcome::kAlreadyRunning:
      ShowMessage(nullptr, MessageId::kAlreadyRunning, MessageId::kCaptionNotice,
                  MessageStyle::kInformation);
      return false;
  }
  return true;
}

fs::path ProgramFolder() {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path(error) : executable.parent_path();
}

fs::path UserFolder(std::string_view key, const fs::path& userDirsFile, const fs::path& home,
                    std::string_view fallback) {
  std::ifstream in(userDirsFile);
  fs::path folder;
  for (std::string line; std::getline(in, line);) {
    // The first matching line wins; a missing file yields no lines and so leads to the fallback.
    if (ParseUserDir(line, key, home, folder)) return folder;
  }
  return home / fallback;
}

fs::path DesktopFolder() {
  return UserFolder("XDG_DESKTOP_DIR", UserDirsFile(), HomeFolder(), "Desktop");
}

fs::path DocumentsFolder() {
  return UserFolder("XDG_DOCUMENTS_DIR", UserDirsFile(), HomeFolder(), "Documents");
}

UiLanguage CurrentUiLanguage() {
  return uiLanguage.load();
}

void SetCurrentUiLanguage(UiLanguage language) {
  uiLanguage.store(language);
}

void RemoveTemporaryLogFolder(const fs::path& temporaryDirectory) {
  std::error_code ignored;
  fs::remove_all(temporaryDirectory / "qzw", ignored);
}

void RemoveTemporaryLogFolder() {
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  // On an error the path is empty, and "qzw" would then be removed from the current folder
  // instead.
  if (!error) RemoveTemporaryLogFolder(temporary);
}

}  // namespace sheetmill
