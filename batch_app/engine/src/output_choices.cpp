/*
 * Offers the output encodings in numbered language groups and checks the passwords chosen for an
 * output file. Groups and encodings are picked by position, so reordering a table changes what an
 * index means. The views and spans returned point into constant tables and stay valid for the
 * whole run.
 */
#include "sheetmill/engine/output_choices.h"

namespace sheetmill {
namespace {

constexpr std::array<std::string_view, 4> kUnicode = {"ISO-10646-UCS-2", "ISO-10646-UCS-4", "UTF-8",
                                                      "UTF-16"};
constexpr std::array<std::string_view, 2> kSimplifiedChinese = {"ChineseGBK", "GB18030"};
constexpr std::array<std::string_view, 1> kTraditionalChinese = {"ChineseBIG5"};
constexpr std::array<std::string_view, 8> kJapanese = {
    "EUC-JP",    "EUC-JP-FIX",     "WINDOWS31J",       "ISO-2022-JP",
    "Shift_JIS", "Shift_JIS-2004", "ISO-2022-JP-2004", "EUC-JIS-2004"};
constexpr std::array<std::string_view, 1> kEnglish = {"ISO-8859-1"};
constexpr std::array<std::string_view, 1> kKorean = {"KoreanKSC"};

struct Group {
  // Not unique: groups 0 and 3 are both named Japanese, so only the index identifies a group.
  std::string_view languageName;
  std::span<const std::string_view> encodings;
};

constexpr std::array<Group, kLanguageGroupCount> kGroups = {{
    {"Japanese", kUnicode},
    {"Simplified Chinese", kSimplifiedChinese},
    {"Traditional Chinese", kTraditionalChinese},
    {"Japanese", kJapanese},
    {"English", kEnglish},
    {"Korean", kKorean},
}};

constexpr auto kAll = [] {
  // The size is the sum of the groups, 4 + 2 + 1 + 8 + 1 + 1 = 17. With a smaller size the
  // constant evaluation would not compile; with a larger one empty names would trail at the end.
  std::array<std::string_view, 17> all{};
  size_t count = 0;
  for (const auto& group : kGroups) {
    for (auto name : group.encodings)
      all[count++] = name;
  }
  return all;
}();

const Group& GroupOf(int index) {
  return index >= 1 && index < kLanguageGroupCount ? kGroups[size_t(index)] : kGroups[0];
}

}  // namespace

std::string_view LanguageNameOfGroup(int index) {
  return GroupOf(index).languageName;
}

std::span<const std::string_view> EncodingsOfGroup(int index) {
  return GroupOf(index).encodings;
}

std::span<const std::string_view> AllEncodings() {
  return kAll;
}

bool ByteOrderUsable(int languageIndex, int encodingIndex) {
  constexpr int kUnicodeGroup = 0;
  // Tied to the order of kUnicode, where UTF-8 stands at position 2.
  constexpr int kUtf8Entry = 2;
  return languageIndex == kUnicodeGroup && encodingIndex != kUtf8Entry;
}

MessageId CheckOutputPasswords(const OutputPasswords& p) {
  if (p.openSelected) {
    if (p.open.empty()) return MessageId::kOpenPasswordEmpty;
    if (p.open != p.openConfirmation) return MessageId::kOpenPasswordsDiffer;
  }
  if (p.permissionSelected) {
    if (p.permission.empty()) return MessageId::kPermissionPasswordEmpty;
    if (p.permission != p.permissionConfirmation) return MessageId::kPermissionPasswordsDiffer;
  }
  // Text left in a field that is not selected counts as empty, so it cannot clash with the other
  // password.
  std::u16string open = p.openSelected ? p.open : u"";
  std::u16string permission = p.permissionSelected ? p.permission : u"";
  if (!open.empty() && open == permission) return MessageId::kPasswordsTheSame;
  return MessageId::kNone;
}

}  // namespace sheetmill
