/*
 * Pins the byte layout of the property text file. The writer walks a fixed table of slots: a
 * filled slot gives its bytes with no terminator, and an empty one gives a single zero byte. A
 * return of 1 means written, and 22 means the target could not be opened.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_support.h"
#include "sheetmill/engine/extraction_routines.h"

namespace {

using namespace sheetmill;
using engine_test::ReadFile;

TEST(WritePropertyText, AnEmptyRecordWritesOneZeroBytePerSlot) {
  engine_test::ScratchFolder folder;
  DocProperties properties{};
  ASSERT_EQ(WritePropertyText(folder / "p.txt", properties, "UTF-8"), 1);
  EXPECT_EQ(kDocPropertySlots.size(), 67u);
  EXPECT_EQ(ReadFile(folder / "p.txt"), std::string(67, '\0'));
}

// The end of a slot is a whole zero unit of 1, 2 or 4 bytes, depending on the encoding. Measured
// by bytes, UTF-16 "A" would end after its first byte, since the second is zero.
TEST(WritePropertyText, SlotsAreMeasuredInTheEncodingsUnits) {
  struct Case {
    const char* encoding;
    std::string title;  // bytes as the filter left them
    std::string written;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"UTF-8", "Budget", "Budget"},
      {"UTF-16", "A\0B\0"s, "A\0B\0"s},
      {"ISO-10646-UCS-2", "\0A\0B"s, "\0A\0B"s},
      {"ISO-10646-UCS-4", "A\0\0\0B\0\0\0"s, "A\0\0\0B\0\0\0"s},
      {"UTF-8", "A\0B"s, "A"},  // a byte encoding stops at the first zero byte
  };
  for (const Case& c : cases) {
    engine_test::ScratchFolder folder;
    DocProperties properties{};
    // Copied by length because the titles contain zero bytes. The record starts zeroed, which
    // supplies the end of the text.
    std::memcpy(properties.title, c.title.data(), c.title.size());
    ASSERT_EQ(WritePropertyText(folder / "p.txt", properties, c.encoding), 1) << c.encoding;
    // The title is the first slot, and the 66 zero bytes stand for the other, empty slots.
    EXPECT_EQ(ReadFile(folder / "p.txt"), c.written + std::string(66, '\0')) << c.encoding;
  }
}

TEST(WritePropertyText, AFullSlotEndsAtItsSizeAndReservedSlotsAreWalked) {
  engine_test::ScratchFolder folder;
  DocProperties properties{};
  // Fills the slot to its last byte, so the writer has to stop at the slot size or it would run
  // into the next field.
  std::memset(properties.reserved3, 'r', sizeof properties.reserved3);  // no terminating zero
  std::strcpy(properties.lastRevisionDate, "2024-01-02");
  ASSERT_EQ(WritePropertyText(folder / "p.txt", properties, "UTF-8"), 1);
  // 16 empty slots, the full one, 6 empty, the date and 43 empty make up the 67 slots.
  std::string expected = std::string(16, '\0') + std::string(32, 'r') + std::string(6, '\0') +
                         "2024-01-02" + std::string(43, '\0');
  EXPECT_EQ(ReadFile(folder / "p.txt"), expected);
}

TEST(WritePropertyText, AnUnopenableTargetIsNamedInTheLog) {
  engine_test::LogCapture log;
  DocProperties properties{};
  EXPECT_EQ(WritePropertyText("/nonexistent-folder/p.txt", properties, "UTF-8"), 22);
  EXPECT_EQ(log.text(), "can't open /nonexistent-folder/p.txt\n");
}

}  // namespace
