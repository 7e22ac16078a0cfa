/*
 * Decides whether a file is a worksheet the program accepts, and why not. IsLotusFile gives the
 * yes or no. RefusalReason asks it first, returns an empty text for an accepted file, and
 * otherwise detects again through DetectFileFormat to choose the message.
 */
#include "sheetmill/engine/lotus_detection.h"

#include <algorithm>
#include <cstring>

#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

std::string_view NameOf(const FormatInfo& info) {
  // The length is bounded by the array, so a name that fills it without a closing NUL is not read
  // past its end.
  return std::string_view(info.formatName, strnlen(info.formatName, sizeof info.formatName));
}

// Only regular files are looked into: opening a pipe or a device could wait for ever. A
// missing file goes on to the dispatcher, which reports it.
bool IsSpecialFile(const std::filesystem::path& path) {
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  // Folders count as special too, while a link to a regular file does not, because status follows
  // links.
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

DetectedFormat DetectFileFormat(const std::filesystem::path& path) {
  FormatInfo info{};
  DetectedFormat found;
  if (IsSpecialFile(path)) {
    found.status = kStatusCantDetectFile;
    return found;
  }
  found.status = Filtergate().detectFormat(path.c_str(), &info);
  if (found.status != kStatusOk) return found;
  found.name = std::string(NameOf(info));
  found.readable = info.unreadable == 0;
  return found;
}

bool IsAcceptedFormat(const FormatInfo& info) {
  if (info.unreadable != 0) return false;
  std::string_view name = NameOf(info);
  return std::find(kWorksheetFormats.begin(), kWorksheetFormats.end(), name) !=
         kWorksheetFormats.end();
}

bool IsLotusFile(const std::filesystem::path& path) {
  if (IsSpecialFile(path)) return false;
  FormatInfo info{};
  if (Filtergate().detectFormat(path.c_str(), &info) != kStatusOk) return false;
  return IsAcceptedFormat(info);
}

std::u16string RefusalReason(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return LoadMessage(MessageId::kCliNoSuchPath);
  if (IsLotusFile(path)) return {};
  DetectedFormat found = DetectFileFormat(path);
  // A pipe or a folder ends here with kStatusCantDetectFile. Only a file whose detected name
  // starts with this text, yet was refused above, goes on to the message that names its format.
  if (found.status != kStatusOk || !found.name.starts_with("Lotus 1-2-3")) {
    return LoadMessage(MessageId::kCliNotLotus);
  }
  return ToUtf16(FormatMessageUtf8(MessageId::kCliUnreadableLotus, {found.name}));
}

}  // namespace sheetmill
