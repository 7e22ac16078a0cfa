/*
 * Splits chosen or dropped paths into those to add and those refused with a reason, and shows the
 * refused ones in a single box. Sorting only reads the file list and shows nothing; the caller
 * passes the refused lines on.
 */
#include "refused_files.h"

#include <filesystem>
#include <system_error>

#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/message_service.h"

namespace sheetmill::ui {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::u16string& path) {
  std::error_code error;
  // With the error code a missing or unreadable path gives false instead of throwing, and is then
  // judged as a file.
  return fs::is_directory(fs::path(path), error);
}

// The list keeps a file as its folder text up to the last "/" and its name.
bool IsListed(const std::u16string& path, const FileList& list) {
  size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos) return list.Contains(u"", path);
  // "/a/b.wk4" is looked up as folder "/a/", slash included, and name "b.wk4".
  return list.Contains(std::u16string_view(path).substr(0, slash + 1),
                       std::u16string_view(path).substr(slash + 1));
}

}  // namespace

SortedPaths SetRefusedFilesApart(const std::vector<std::u16string>& paths, const FileList& list) {
  SortedPaths sorted;
  for (const std::u16string& path : paths) {
    std::u16string reason = IsFolder(path) ? std::u16string() : RefusalReason(fs::path(path));
    if (reason.empty()) {
      sorted.taken.push_back(path);
    } else {
      sorted.refused.push_back(path + u": " + reason);
    }
  }
  if (sorted.refused.empty()) return sorted;
  std::erase_if(sorted.taken, [&](const std::u16string& path) {
    return !IsFolder(path) && IsListed(path, list);
  });
  return sorted;
}

void ShowRefusedFiles(const std::vector<std::u16string>& refused, const void* owner) {
  constexpr size_t kNamed = 8;
  if (refused.empty()) return;
  std::u16string detail;
  for (size_t i = 0; i < refused.size() && i < kNamed; ++i)
    detail += (i ? u"\n" : u"") + refused[i];
  // Eight refused files are all named; with nine, the ninth gives way to an ellipsis line.
  if (refused.size() > kNamed) detail += u"\n\u2026";
  ShowMessage(owner, MessageId::kFilesRefused, MessageId::kCaptionWrong, MessageStyle::kOk, detail);
}

}  // namespace sheetmill::ui
