// The records that cross the boundary between the application, the dispatcher and the filters.
// All are plain structures with byte text fields and little-endian 32-bit integers, owned by the
// caller; a callee only reads them, or fills them during the call. Sizes and offsets are part of
// the interface and are pinned below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Options of every extraction call; zeroed by the caller before it fills them.
struct ExtractOptions {
  char encodingName[256];  // target encoding, NUL-terminated ("UTF-8", "ChineseGBK", ...)
  char languageName[256];  // "English", "Japanese", ...; read by the dispatcher only
  uint32_t byteOrder;      // 1 = big-endian, 0 = little-endian, for the Unicode output forms
  uint32_t flags;          // sheetmill::kFlag... below
  uint32_t appFlags;       // the application's own bits; the filters never read them
  uint32_t outputBudget;   // bytes, when kFlagOutputBudget is set
  uint16_t separator;      // UTF-16 code unit, when kFlagCustomSeparator is set
  uint8_t reserved[2];
};

// Locale of a call. The filters read only localeCode; the first four bytes are the caller's.
struct LocaleInfo {
  uint32_t reserved;
  uint16_t localeCode;  // sheetmill::kLocale...
  uint16_t padding;
};

// The document properties, a row of fixed slots of NUL-terminated strings already converted to
// the target encoding. The reserved slots keep their places: writers walk every slot in order.
struct DocProperties {
  char title[1028];
  char author[1028];
  char keywords[1028];
  char subject[1028];
  char comments[1028];
  char manager[1028];
  char company[1028];
  char category[1028];
  char creationDate[256];
  char revisions[1028];
  char lastRevisor[1028];
  char revisionsCount[256];
  char lastPrintedDate[256];
  char editingTime[256];
  char reserved1[1028];
  char reserved2[1028];
  char reserved3[32];
  char reserved4[4][256];
  char reserved5[1028];
  char reserved6[256];
  char lastRevisionDate[256];
  char reserved7[43][256];
};

// The error record handed to an ErrorCallback.
struct OleErr {
  int32_t level;
  char engineName[256];
  int32_t code;
};

extern "C" {
// Receives an OleErr; the application's callback prints it and returns 1 for a non-zero code.
// The filters store the callback for the caller but never invoke it.
typedef int (*ErrorCallback)(OleErr* error);
}

static_assert(sizeof(ExtractOptions) == 532);
static_assert(offsetof(ExtractOptions, languageName) == 256);
static_assert(offsetof(ExtractOptions, byteOrder) == 512);
static_assert(offsetof(ExtractOptions, flags) == 516);
static_assert(offsetof(ExtractOptions, appFlags) == 520);
static_assert(offsetof(ExtractOptions, outputBudget) == 524);
static_assert(offsetof(ExtractOptions, separator) == 528);
static_assert(offsetof(ExtractOptions, reserved) == 530);

static_assert(offsetof(LocaleInfo, localeCode) == 4);

static_assert(sizeof(OleErr) == 264);
static_assert(offsetof(OleErr, engineName) == 4);
static_assert(offsetof(OleErr, code) == 260);

static_assert(sizeof(DocProperties) == 26964);
static_assert(offsetof(DocProperties, author) == 1028);
static_assert(offsetof(DocProperties, keywords) == 2056);
static_assert(offsetof(DocProperties, subject) == 3084);
static_assert(offsetof(DocProperties, comments) == 4112);
static_assert(offsetof(DocProperties, manager) == 5140);
static_assert(offsetof(DocProperties, company) == 6168);
static_assert(offsetof(DocProperties, category) == 7196);
static_assert(offsetof(DocProperties, creationDate) == 8224);
static_assert(offsetof(DocProperties, revisions) == 8480);
static_assert(offsetof(DocProperties, lastRevisor) == 9508);
static_assert(offsetof(DocProperties, revisionsCount) == 10536);
static_assert(offsetof(DocProperties, lastPrintedDate) == 10792);
static_assert(offsetof(DocProperties, editingTime) == 11048);
static_assert(offsetof(DocProperties, reserved1) == 11304);
static_assert(offsetof(DocProperties, reserved2) == 12332);
static_assert(offsetof(DocProperties, reserved3) == 13360);
static_assert(offsetof(DocProperties, reserved4) == 13392);
static_assert(offsetof(DocProperties, reserved5) == 14416);
static_assert(offsetof(DocProperties, reserved6) == 15444);
static_assert(offsetof(DocProperties, lastRevisionDate) == 15700);
static_assert(offsetof(DocProperties, reserved7) == 15956);

namespace sheetmill {

// Bits of ExtractOptions::flags. Bits not listed here are not read by the filters.
inline constexpr uint32_t kFlagOutputForm1 = 0x08;  // output-form selector bits: the lowest set
inline constexpr uint32_t kFlagOutputForm2 = 0x10;  // one of 0x08..0x80 gives form 1..5
inline constexpr uint32_t kFlagOutputForm3 = 0x20;
inline constexpr uint32_t kFlagOutputForm4 = 0x40;
inline constexpr uint32_t kFlagOutputForm5 = 0x80;
inline constexpr uint32_t kFlagLoopGuard = 0x20000;          // loops give up after kLoopGuardLimit
inline constexpr uint32_t kFlagNoHeadings = 0x100000;        // no sheet headings
inline constexpr uint32_t kFlagCompactRows = 0x200000;       // no separators for empty cells
inline constexpr uint32_t kFlagOutputBudget = 0x400000;      // write at most outputBudget bytes
inline constexpr uint32_t kFlagUnquoted = 0x1000000;         // text without surrounding quotes
inline constexpr uint32_t kFlagCustomSeparator = 0x2000000;  // separator replaces ","
// Read by Commbase only: write a debug log of the call into the "qzw" folder of the user's
// temporary directory. Without it no log file is ever created.
inline constexpr uint32_t kFlagDebugLog = 0x40000000;

inline constexpr uint32_t kLoopGuardLimit = 0x1FFFF;

// The output-form selector handed to the converter: 1..5 from the lowest set bit of 0x08..0x80,
// 1 when none of them is set.
constexpr uint32_t OutputFormSelector(uint32_t flags) {
  for (uint32_t form = 1, bit = kFlagOutputForm1; bit <= kFlagOutputForm5; ++form, bit <<= 1) {
    if (flags & bit) return form;
  }
  return 1;
}

// LocaleInfo::localeCode values.
inline constexpr uint16_t kLocaleWestern = 1000;
inline constexpr uint16_t kLocaleJapanese = 2000;
inline constexpr uint16_t kLocaleSimplifiedChinese = 3000;
inline constexpr uint16_t kLocaleTraditionalChinese = 4000;
inline constexpr uint16_t kLocaleKorean = 5000;

// One slot of DocProperties, for walking the record in order.
struct DocPropertySlot {
  size_t offset;
  size_t size;
  std::string_view name;  // empty for reserved slots
};

// Every slot of DocProperties in record order (reserved slots included, one entry per slot).
std::array<DocPropertySlot, 67> constexpr DocPropertySlots() {
  std::array<DocPropertySlot, 67> table{};
  size_t count = 0;
  size_t offset = 0;
  auto add = [&](size_t size, std::string_view name) {
    table[count++] = DocPropertySlot{offset, size, name};
    offset += size;
  };
  for (auto name :
       {"Title", "Author", "Keywords", "Subject", "Comments", "Manager", "Company", "Category"}) {
    add(1028, name);
  }
  add(256, "Creation Date");
  add(1028, "Revisions");
  add(1028, "Last Revisor");
  add(256, "Revisions Count");
  add(256, "Last Printed Date");
  add(256, "Editing Time");
  add(1028, "");
  add(1028, "");
  add(32, "");
  for (int i = 0; i < 4; ++i)
    add(256, "");
  add(1028, "");
  add(256, "");
  add(256, "Last Revision Date");
  for (int i = 0; i < 43; ++i)
    add(256, "");
  return table;
}

inline constexpr auto kDocPropertySlots = DocPropertySlots();
static_assert(kDocPropertySlots.back().offset + kDocPropertySlots.back().size ==
              sizeof(DocProperties));

}  // namespace sheetmill
