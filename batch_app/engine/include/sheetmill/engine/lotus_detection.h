// Which files Sheetmill accepts: the Lotus worksheets the dispatcher recognises and has a filter
// for, whatever their names end in. An older worksheet is taken as soon as a filter reads it.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "sheetmill/filtergate.h"

namespace sheetmill {

// The worksheet formats by the dispatcher's names (a format file beside a worksheet is none).
inline constexpr std::array<std::string_view, 7> kWorksheetFormats = {
    "Lotus 1-2-3 V1",  "Lotus 1-2-3 V2",    "Lotus 1-2-3 V3",
    "Lotus 1-2-3 V5",  "Lotus 1-2-3 97/98", "Lotus 1-2-3 Millennium Edition",
    "Lotus 1-2-3 2000"};

// What detection found: the status, and the format name when the status is 0.
struct DetectedFormat {
  int status = 0;
  std::string name;
  bool readable = false;  // the dispatcher has a filter for it (the word at offset 288 is 0)
};

DetectedFormat DetectFileFormat(const std::filesystem::path& path);

// True only when detection succeeds, a filter reads the file and its name is one of the
// worksheet formats, compared byte for byte.
bool IsAcceptedFormat(const FormatInfo& info);
// A UTF-16 path converts to the system's own on the way in.
bool IsLotusFile(const std::filesystem::path& path);
// Why a file is not taken, in the current language: it is missing, it is no Lotus file, or it
// is a Lotus format no filter reads (named). Empty when the file is taken.
std::u16string RefusalReason(const std::filesystem::path& path);

}  // namespace sheetmill
