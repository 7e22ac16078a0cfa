// Just enough JSON for the command line's own output.
#pragma once

#include <string>
#include <string_view>

namespace sheetmill::cli {

// A JSON string literal of the text; bytes that are not UTF-8 come out as U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace sheetmill::cli
