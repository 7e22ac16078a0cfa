// Which files Sheetmill accepts: those the dispatcher recognises as one of the four Lotus
// formats its filters read, whatever their names end in.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "sheetmill/filtergate.h"

namespace sheetmill {

inline constexpr std::array<std::string_view, 4> kAcceptedFormats = {
    "Lotus 1-2-3 V5", "Lotus 1-2-3 97/98", "Lotus 1-2-3 Millennium Edition", "Lotus 1-2-3 2000"};

// What detection found: the status, and the format name when the status is 0.
struct DetectedFormat {
  int status = 0;
  std::string name;
  bool readable = false;  // the dispatcher has a filter for it (the word at offset 288 is 0)
};

DetectedFormat DetectFileFormat(const std::filesystem::path& path);

// True only when detection succeeds, a filter reads the file and its name is one of the four,
// compared byte for byte.
bool IsAcceptedFormat(const FormatInfo& info);
// A UTF-16 path converts to the system's own on the way in.
bool IsLotusFile(const std::filesystem::path& path);

}  // namespace sheetmill
