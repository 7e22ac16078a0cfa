#include "sheetmill/engine/target_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

// The named temporary files this process has open, for the signal handler: fixed slots of
// heap strings, taken and given back without locks, so that the handler may read them.
constexpr size_t kTemporarySlots = 256;
std::array<std::atomic<char*>, kTemporarySlots> temporaries{};

// Returns the slot that holds the path, or -1 when none was free (a signal may then leave this
// one for a later run to remove).
int Remember(const std::string& path) {
  char* copy = ::strdup(path.c_str());
  if (!copy) return -1;
  for (size_t slot = 0; slot < temporaries.size(); ++slot) {
    char* empty = nullptr;
    if (temporaries[slot].compare_exchange_strong(empty, copy)) return int(slot);
  }
  std::free(copy);
  return -1;
}

// Only the thread that remembered a path forgets it, by its slot: no other thread reads it.
void Forget(int slot) {
  if (slot >= 0) std::free(temporaries[size_t(slot)].exchange(nullptr));
}

void RemoveTemporariesAndEnd(int signal) {
  for (auto& slot : temporaries) {
    if (char* path = slot.exchange(nullptr)) ::unlink(path);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

fs::path FolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Whether the process with that id has ended; a process that cannot be signalled for want of
// permission is alive.
bool ProcessEnded(long id) {
  return id > 0 && ::kill(pid_t(id), 0) != 0 && errno == ESRCH;
}

// The process id in a name of the form ".NAME.PID-N.part"; 0 when the name has another form.
long TemporaryOwner(const std::string& name) {
  constexpr std::string_view kSuffix = ".part";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kSuffix)) return 0;
  std::string_view rest(name.data(), name.size() - kSuffix.size());
  size_t dash = rest.rfind('-');
  size_t dot = rest.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) return 0;
  std::string_view counter = rest.substr(dash + 1), id = rest.substr(dot + 1, dash - dot - 1);
  unsigned long number = 0;
  long owner = 0;
  auto counted = std::from_chars(counter.data(), counter.data() + counter.size(), number);
  auto owned = std::from_chars(id.data(), id.data() + id.size(), owner);
  bool whole = counted.ec == std::errc() && counted.ptr == counter.data() + counter.size() &&
               owned.ec == std::errc() && owned.ptr == id.data() + id.size();
  return whole && !counter.empty() && !id.empty() ? owner : 0;
}

int SyncFolder(const fs::path& folder) {
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int error = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  return error == EINVAL ? 0 : error;  // some file systems cannot sync a folder
}

bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Moves a complete file to the target's name, refusing an existing target: one atomic step
// where the system has it, a hard link and an unlink where it has not. A file system without
// either (no hard links) gets a look before the rename: only there can a target that appears
// in between be replaced.
int RenameWithoutReplacing(const std::string& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (!Unsupported(errno)) return errno;
#endif
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && !Unsupported(errno)) return errno;
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The target's name as the temporary name starts: cut short enough (and never inside a UTF-8
// character) that the whole name stays within the 255 bytes a folder entry may have.
std::string TemporaryStem(const fs::path& target) {
  constexpr size_t kLongest = 200;
  std::string name = target.filename().string();
  if (name.size() <= kLongest) return name;
  size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return name.substr(0, cut);
}

}  // namespace

fs::path TemporaryPathOf(const fs::path& target) {
  static const std::string process = std::to_string(::getpid());
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name.append(TemporaryStem(target)).append(".").append(process).append("-");
  name.append(std::to_string(counter++)).append(".part");
  return FolderOf(target) / name;
}

TargetFile::~TargetFile() {
  Discard();
}

int TargetFile::Create(const fs::path& target, TemporaryKind kind) {
  Discard();
  target_ = target;
  if (kind == TemporaryKind::kNamed) return CreateNamed();
#if defined(__linux__) && defined(O_TMPFILE)
  // The filters open their target by path; the unnamed file is reached through its descriptor.
  descriptor_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (descriptor_ >= 0) {
    writePath_ = "/proc/self/fd/" + std::to_string(descriptor_);
    if (::access(writePath_.c_str(), W_OK) == 0) return 0;
    CloseFile();
  }
#endif
  return CreateNamed();
}

int TargetFile::CreateNamed() {
  NameTemporary();
  descriptor_ = ::open(temporaryPath_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (descriptor_ < 0) {
    int error = errno;
    DropTemporaryName();
    return error;
  }
  writePath_ = temporaryPath_;
  return 0;
}

void TargetFile::NameTemporary() {
  temporaryPath_ = TemporaryPathOf(target_).string();
  temporarySlot_ = Remember(temporaryPath_);
}

void TargetFile::DropTemporaryName() {
  Forget(temporarySlot_);
  temporarySlot_ = -1;
  temporaryPath_.clear();
}

int TargetFile::CloseFile() {
  if (descriptor_ < 0) return 0;
  int error = ::close(descriptor_) == 0 ? 0 : errno;
  descriptor_ = -1;
  return error;
}

void TargetFile::Discard() {
  CloseFile();
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    DropTemporaryName();
  }
  writePath_.clear();
}

Publication TargetFile::Publish(const PublishChoices& choices, int& error) {
  error = 0;
  struct stat written {};
  // A filter removes a target it wrote nothing into; the named file may be gone already.
  if (descriptor_ < 0 || ::fstat(descriptor_, &written) != 0 || written.st_size == 0) {
    Discard();
    return Publication::kEmpty;
  }
  if (choices.durable && ::fsync(descriptor_) != 0) {
    error = errno;
    Discard();
    return Publication::kFailed;
  }
  Publication published =
      temporaryPath_.empty() ? PublishUnnamed(choices, error) : PublishNamed(choices, error);
  if (published == Publication::kPublished && choices.durable)
    error = SyncFolder(FolderOf(target_));
  if (error != 0 && published == Publication::kPublished) published = Publication::kFailed;
  Discard();
  return published;
}

// The unnamed file gets its name by a link, which never replaces; a consented replacement goes
// through a named temporary file and a rename over the target.
Publication TargetFile::PublishUnnamed(const PublishChoices& choices, int& error) {
  if (choices.replace) {
    NameTemporary();
    if (::linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, temporaryPath_.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
      error = errno;
      return Publication::kFailed;
    }
    return PublishNamed(choices, error);
  }
  if (::linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    error = errno;
    return error == EEXIST ? Publication::kExists : Publication::kFailed;
  }
  if ((error = CloseFile()) != 0) {
    ::unlink(target_.c_str());  // the link made a moment ago: no older file is lost
    return Publication::kFailed;
  }
  return Publication::kPublished;
}

Publication TargetFile::PublishNamed(const PublishChoices& choices, int& error) {
  if ((error = CloseFile()) != 0) return Publication::kFailed;
  if (choices.replace) {
    if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
      error = errno;
      return Publication::kFailed;
    }
  } else if ((error = RenameWithoutReplacing(temporaryPath_, target_)) != 0) {
    return error == EEXIST ? Publication::kExists : Publication::kFailed;
  }
  DropTemporaryName();
  return Publication::kPublished;
}

size_t RemoveStaleTemporaries(const fs::path& folder) {
  size_t removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    long owner = TemporaryOwner(name);
    if (owner == 0 || owner == long(::getpid()) || !ProcessEnded(owner)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored) && fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    ::sigaction(signal, &action, nullptr);
}

}  // namespace sheetmill
