// Conversions between the UTF-16 the user interface works in and the UTF-8 of paths, files and
// the terminal. Damaged input never fails: it comes out with U+FFFD in place of the bad bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sheetmill {

std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view utf8);

// Paths cross to the dispatcher as the bytes the system names them by.
std::u16string PathToUtf16(const std::filesystem::path& path);
std::filesystem::path PathFromUtf16(std::u16string_view path);

// ASCII-only case folding, as the settings and the list's tie tests compare.
bool EqualsIgnoringCase(std::u16string_view left, std::u16string_view right);
bool EqualsIgnoringCase(std::string_view left, std::string_view right);

}  // namespace sheetmill
