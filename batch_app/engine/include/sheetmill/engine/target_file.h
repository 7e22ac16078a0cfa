// The file a conversion writes its text into, and how that file takes the target's name.
//
// The text is written into a file without a name in the target's folder (or, where the system
// cannot make one, under a temporary name of its own beside the target) and is given the
// target's name only when it is complete. A failed conversion therefore never leaves half a file
// and never spoils an older target, a target that appeared meanwhile is never replaced without
// consent, and a killed process leaves nothing (or a temporary file a later run removes).
#pragma once

#include <filesystem>
#include <string>

namespace sheetmill {

enum class Publication {
  kPublished,  // the target holds the text
  kEmpty,      // nothing was written; nothing published, an older target left as it was
  kExists,     // a file of the target's name exists and was not to be replaced
  kFailed,     // the text could not be made durable or named; the error says why
};

// How the file is made: without a name wherever the system allows it, or always under a
// temporary name (for systems and tests that need one).
enum class TemporaryKind { kAny, kNamed };

struct PublishChoices {
  bool replace = false;  // an existing target may be replaced
  bool durable = false;  // the text reaches the disk before it takes the name
};

class TargetFile {
 public:
  TargetFile() = default;
  ~TargetFile();  // discards the text unless it was published
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Makes the file in the target's folder: 0, or the errno of the failure.
  int Create(const std::filesystem::path& target, TemporaryKind kind = TemporaryKind::kAny);
  // The path a filter opens to write the text.
  const std::string& WritePath() const { return writePath_; }
  // Gives the text the target's name; error holds the errno when the answer is kFailed.
  Publication Publish(const PublishChoices& choices, int& error);
  // Drops the text: nothing of it stays.
  void Discard();

 private:
  int CreateNamed();
  void NameTemporary();
  void DropTemporaryName();
  Publication PublishUnnamed(const PublishChoices& choices, int& error);
  Publication PublishNamed(const PublishChoices& choices, int& error);
  int CloseFile();

  std::filesystem::path target_;
  std::string writePath_;
  std::string temporaryPath_;  // the named temporary file, when there is one
  int temporarySlot_ = -1;     // where the signal handler finds its name
  int descriptor_ = -1;
};

// The name of the temporary files of this process beside a target: ".NAME.PID-N.part".
std::filesystem::path TemporaryPathOf(const std::filesystem::path& target);

// Removes the temporary files of that naming in the folder whose process has ended (a run that
// was killed); returns how many it removed.
size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT remove this process's temporary files before it ends the
// way the signal would have ended it.
void RemoveTemporariesOnSignals();

}  // namespace sheetmill
