// The output choices the program offers: the language groups with the language name a run hands
// on, and the encodings of each group, in the order the lists show them.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace sheetmill {

inline constexpr int kLanguageGroupCount = 6;

// The language name of a language-list index: 1 "Simplified Chinese", 2 "Traditional
// Chinese", 3 "Japanese", 4 "English", 5 "Korean"; 0 (the Unicode group) and any other
// index "Japanese".
std::string_view LanguageNameOfGroup(int index);

// The encodings the list offers for a language-list index; index 0 and any index outside 1..5
// give the Unicode encodings.
std::span<const std::string_view> EncodingsOfGroup(int index);

// Every encoding the program offers, each once: the seventeen names of all groups.
std::span<const std::string_view> AllEncodings();

// The language names a run can hand on.
inline constexpr std::array<std::string_view, 5> kLanguageNames = {
    "English", "Japanese", "Simplified Chinese", "Traditional Chinese", "Korean"};

}  // namespace sheetmill
