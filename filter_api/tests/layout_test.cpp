/*
 * Checks the parts of records.h that its static_asserts leave open: the form chosen from the flag
 * bits, and the agreement between the slot table and the fields of DocProperties.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sheetmill/records.h"

namespace {

using namespace sheetmill;

TEST(OutputFormSelector, LowestSetBitDecides) {
  struct Case {
    uint32_t flags;
    uint32_t form;
  };
  // 0x30 sets the bits of forms 2 and 3, and the lower one wins; 0x400000 lies outside the
  // selector bits, so the default 1 applies.
  for (auto [flags, form] : {Case{0, 1}, Case{0x08, 1}, Case{0x10, 2}, Case{0x20, 3}, Case{0x40, 4},
                             Case{0x80, 5}, Case{0x30, 2}, Case{0x88, 1}, Case{0x400000, 1}}) {
    EXPECT_EQ(OutputFormSelector(flags), form) << std::hex << flags;
  }
}

TEST(DocPropertySlots, WalkTheRecordInOrderWithoutGaps) {
  size_t expected = 0;
  for (const auto& slot : kDocPropertySlots) {
    EXPECT_EQ(slot.offset, expected);
    expected += slot.size;
  }
  EXPECT_EQ(expected, sizeof(DocProperties));
}

TEST(DocPropertySlots, NamedSlotsSitWhereTheFieldsAre) {
  DocProperties props{};
  auto offsetOf = [&](const char* field) {
    return static_cast<size_t>(field - reinterpret_cast<const char*>(&props));
  };
  auto slotOffset = [](std::string_view name) {
    for (const auto& slot : kDocPropertySlots) {
      if (slot.name == name) return slot.offset;
    }
    // No field has this offset, so a misspelled or missing slot name fails the comparison.
    return size_t(-1);
  };
  EXPECT_EQ(slotOffset("Title"), offsetOf(props.title));
  EXPECT_EQ(slotOffset("Category"), offsetOf(props.category));
  EXPECT_EQ(slotOffset("Revisions Count"), offsetOf(props.revisionsCount));
  EXPECT_EQ(slotOffset("Last Printed Date"), offsetOf(props.lastPrintedDate));
  EXPECT_EQ(slotOffset("Last Revision Date"), offsetOf(props.lastRevisionDate));
}

}  // namespace
