// Recognising Lotus files by their content: the version word of the BOF record that starts
// every Lotus file, and, for the Bento-based formats, the container label at the end.
#pragma once

#include <string_view>

namespace filtergate {

enum class FilterLibrary { kNone, kLedgerline, kGridquill, kTallyleaf };

struct Detection {
  int status = 0;                               // 0, or why the file is not a Lotus file we know
  std::string_view name;                        // the format name the application shows
  FilterLibrary filter = FilterLibrary::kNone;  // kNone: a Lotus file no filter reads
};

// Reads only the first bytes and the last 24 bytes of the file.
Detection DetectLotusFile(const char* path);

}  // namespace filtergate
