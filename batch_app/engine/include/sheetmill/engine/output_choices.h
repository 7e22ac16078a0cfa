// The output choices the program offers: the language groups with the language name a run hands
// on, and the encodings of each group, in the order the lists show them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "sheetmill/engine/messages.h"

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

// The byte-order choices are usable only for the Unicode group (language index 0) with an
// encoding other than "UTF-8" (encoding index 2).
bool ByteOrderUsable(int languageIndex, int encodingIndex);

// The output options dialog's check of its two passwords, in the order the dialog makes them;
// kNone when they may be saved. An unselected password counts as empty.
struct OutputPasswords {
  bool openSelected = false;
  std::u16string open, openConfirmation;
  bool permissionSelected = false;
  std::u16string permission, permissionConfirmation;
};
MessageId CheckOutputPasswords(const OutputPasswords& passwords);
inline constexpr size_t kOutputPasswordMax = 32;

// The language names a run can hand on.
inline constexpr std::array<std::string_view, 5> kLanguageNames = {
    "English", "Japanese", "Simplified Chinese", "Traditional Chinese", "Korean"};

}  // namespace sheetmill
