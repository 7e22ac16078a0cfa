#include "sheetmill/engine/file_adding.h"

#include <system_error>

#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/text.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

// Keeps the controls off for the life of an add.
class ControlsOff {
 public:
  explicit ControlsOff(AddingControls* controls) : controls_(controls) {
    if (controls_) controls_->SetEnabled(false);
  }
  ~ControlsOff() {
    if (controls_) controls_->SetEnabled(true);
  }

 private:
  AddingControls* controls_;
};

// Splits a path into its name and its folder ending with "/".
FileEntry EntryOfPath(std::u16string_view path) {
  size_t slash = path.rfind(u'/');
  FileEntry entry;
  entry.name = std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
  entry.folder =
      std::u16string(slash == std::u16string_view::npos ? u"" : path.substr(0, slash + 1));
  return entry;
}

// A file that is not taken is kept with its reason ("path: reason") for the box that follows.
bool AddIfLotusFile(FileList& list, std::u16string_view path,
                    std::vector<std::u16string>& refused) {
  std::u16string reason = RefusalReason(fs::path(std::u16string(path)));
  if (reason.empty()) return list.AddEntry(EntryOfPath(path));
  refused.push_back(std::u16string(path) + u": " + reason);
  return false;
}

// One box under a heading of its own names every refused file with its reason; a long list is
// cut after the first eight, so that a drop of a thousand files still fits on the screen.
void ShowRefused(const std::vector<std::u16string>& refused, const void* owner) {
  constexpr size_t kNamed = 8;
  if (refused.empty()) return;
  std::u16string detail;
  for (size_t i = 0; i < refused.size() && i < kNamed; ++i)
    detail += (i ? u"\n" : u"") + refused[i];
  if (refused.size() > kNamed) detail += u"\n\u2026";
  ShowMessage(owner, MessageId::kFilesRefused, MessageId::kCaptionWrong, MessageStyle::kOk, detail);
}

size_t ScanFolder(FileList& list, std::u16string_view folder, const void* owner) {
  std::error_code error;
  fs::directory_iterator it(fs::path(std::u16string(folder)), error);
  size_t added = 0;
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::u16string name = PathToUtf16(it->path().filename());
    if (list.Contains(folder, name)) continue;
    if (!IsLotusFile(it->path())) continue;
    FileEntry entry{name, std::u16string(folder), Encryption::kUnencrypted, {}, {}, {}};
    if (list.AddEntry(std::move(entry))) ++added;
  }
  if (added == 0) {
    ShowMessage(owner, MessageId::kFolderMatchesNothing, MessageId::kCaptionNotice,
                MessageStyle::kOk, folder);
  }
  return added;
}

bool IsFolder(std::u16string_view path) {
  std::error_code error;
  return fs::is_directory(fs::path(std::u16string(path)), error);
}

}  // namespace

bool AddChosenFile(FileList& list, std::u16string_view path, const void* owner) {
  std::vector<std::u16string> refused;
  bool added = AddIfLotusFile(list, path, refused);
  ShowRefused(refused, owner);
  return added;
}

size_t FolderScan(FileList& list, std::u16string_view folder, AddingControls* controls,
                  const void* owner) {
  ControlsOff off(controls);
  return ScanFolder(list, folder, owner);
}

size_t AddDroppedPaths(FileList& list, const std::vector<std::u16string>& paths,
                       AddingControls* controls, const void* owner) {
  ControlsOff off(controls);
  size_t before = list.Count();
  std::vector<std::u16string> refused;
  for (const auto& path : paths) {
    if (IsFolder(path)) {
      ScanFolder(list, path, owner);
    } else {
      AddIfLotusFile(list, path, refused);
    }
  }
  // A dropped file is never refused without a word; files already listed were refused by
  // nobody, so a drop of only those adds nothing and says nothing.
  ShowRefused(refused, owner);
  return list.Count() - before;
}

}  // namespace sheetmill
