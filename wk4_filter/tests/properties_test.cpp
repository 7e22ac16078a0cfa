// Document information into the property record, and the fall-backs from the worksheet header.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "filter_runner.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::BentoBuilder;
using fixtures::Bytes;
using fixtures::ByteWriter;
using fixtures::Cell;
using fixtures::Wk4Stream;

// Returns the bare worksheet stream, without a container; callers wrap it as they need. The
// revision count goes into the BOF record, where the fall-back reads it.
Bytes Sheet(uint16_t revisions = 7) {
  Wk4Stream stream;
  stream.bof(0, Wk4Stream::kVersionWk4, revisions).label(Cell("A1"), "x").eof().eof();
  return stream.bytes();
}

// Four 16-bit values: the day serial, a zero, the hour and the minute.
Bytes DateTime(uint16_t serial, uint16_t hour, uint16_t minute) {
  return ByteWriter().u16(serial).u16(0).u16(hour).u16(minute).take();
}

class DocPropertiesTest : public ::testing::Test {
 protected:
  int read(const Bytes& document, uint16_t locale = 2000, uint32_t flags = 0x08) {
    CallSettings settings;
    settings.locale = locale;
    settings.flags = flags;
    settings.encoding = "UTF-8";
    // The record is filled with a non-zero pattern first, so that a slot the call forgets to write
    // cannot pass for an empty string.
    std::memset(properties.get(), 0x55, sizeof(DocProperties));
    return runner.properties(document, *properties, settings);
  }
  FilterRunner runner;
  std::unique_ptr<DocProperties> properties = std::make_unique<DocProperties>();
};

TEST_F(DocPropertiesTest, WithoutDocumentInformation) {
  // The 12 comes from the BOF record, as this file has no document information to ask.
  EXPECT_EQ(read(fixtures::Wk4File(Sheet(12))), 0);
  EXPECT_STREQ(properties->revisionsCount, "12");
  EXPECT_STREQ(properties->editingTime, "0 minutes");
  const char* bytes = reinterpret_cast<const char*>(properties.get());
  // Walks the slot table by offset, so a slot added to the table is checked here too. The two
  // slots with fall-back values are left out.
  for (const auto& slot : sheetmill::kDocPropertySlots) {
    if (slot.name == "Revisions Count" || slot.name == "Editing Time") continue;
    EXPECT_EQ(bytes[slot.offset], '\0') << slot.name;
  }
}

// Text values are translated from the Lotus character set, so 01 81 becomes a u with diaeresis,
// and their quotes are escaped. The count of 70000 needs all 32 bits and wins over the 7 in the
// header. 135 minutes split into 2 hours and 15. "Unknown" matches no slot and is dropped without
// an error.
TEST_F(DocPropertiesTest, EveryValue) {
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, Sheet())
                       .docInfoText("Title", "A \"quoted\" title")
                       .docInfoText("Author", "Au\x01\x81thor")
                       .docInfoText("Keywords", "k")
                       .docInfoText("Subject", "s")
                       .docInfoText("Comments", "c")
                       .docInfoText("Revisions", "r")
                       .docInfoText("Last Revisor", "lr")
                       .docInfoText("Unknown", "dropped")
                       .docInfo("Creation Date", DateTime(36526, 13, 5))
                       .docInfo("Last Revision Date", DateTime(1, 13, 5))
                       .docInfo("Editing Time", ByteWriter().u16(135).take())
                       .docInfo("Revisions Count", ByteWriter().u32(70000).take())
                       .build();
  EXPECT_EQ(read(document, 1000), 0);
  EXPECT_STREQ(properties->title, "A \\\"quoted\\\" title");
  EXPECT_STREQ(properties->author, "Au\xC3\xBCthor");
  EXPECT_STREQ(properties->keywords, "k");
  EXPECT_STREQ(properties->subject, "s");
  EXPECT_STREQ(properties->comments, "c");
  EXPECT_STREQ(properties->revisions, "r");
  EXPECT_STREQ(properties->lastRevisor, "lr");
  EXPECT_STREQ(properties->creationDate, "01/01/2000 13:05");
  // The stored date has serial 1 and a valid time, yet the slot stays empty: such a date counts as
  // not set.
  EXPECT_STREQ(properties->lastRevisionDate, "");
  EXPECT_STREQ(properties->editingTime, "2 hours 15 minutes");
  EXPECT_STREQ(properties->revisionsCount, "70000");
  EXPECT_STREQ(properties->manager, "");
}

TEST_F(DocPropertiesTest, LocaleFormsAndFlags) {
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, Sheet())
                       .docInfoText("Title", "say \"x\"")
                       .docInfo("Creation Date", DateTime(36526, 13, 5))
                       .docInfo("Editing Time", ByteWriter().u16(45).take())
                       .docInfo("Revisions Count", ByteWriter().u16(3).take())
                       .build();
  // Unquoted output leaves the quotes in the title without backslashes. Locale 2000 puts the year
  // first, and under an hour the hours part is left out. The revision count is stored in two bytes
  // here, against four above, and both widths must be read.
  EXPECT_EQ(read(document, 2000, 0x08 | sheetmill::kFlagUnquoted), 0);
  EXPECT_STREQ(properties->title, "say \"x\"");
  EXPECT_STREQ(properties->creationDate, "2000/01/01 13:05");
  EXPECT_STREQ(properties->editingTime, "45 minutes");
  EXPECT_STREQ(properties->revisionsCount, "3");
}

TEST_F(DocPropertiesTest, RevisionsCountWithoutEditingTime) {
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, Sheet())
                       .docInfo("Revisions Count", ByteWriter().u16(4).take())
                       .build();
  EXPECT_EQ(read(document), 0);
  EXPECT_STREQ(properties->revisionsCount, "4");
  // "0 minutes" belongs to files without any document information. Where there is some but the
  // editing time is missing, the slot is empty.
  EXPECT_STREQ(properties->editingTime, "");
}

TEST_F(DocPropertiesTest, LongValuesStayInTheirSlots) {
  // The title is longer than its slot, so it must be cut one byte short of the slot's size to
  // leave room for the terminating zero. The comments value is two raw bytes instead of a text
  // value and has to come out empty.
  std::string title(2100, 'T');
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, Sheet())
                       .docInfoText("Title", title)
                       .value("Doc Info Object", "Doc Info Comments", Bytes{1, 2})
                       .build();
  EXPECT_EQ(read(document), 0);
  EXPECT_EQ(std::strlen(properties->title), sizeof properties->title - 1);
  EXPECT_STREQ(properties->comments, "");
}

TEST_F(DocPropertiesTest, Failures) {
  // Ten zero bytes are neither a container nor a worksheet.
  EXPECT_EQ(read(Bytes(10, 0)), sheetmill::kStatusInvalidLotusFile);
  CallSettings settings;
  EXPECT_EQ(runner.propertiesFile("/nonexistent/doc.wk4", *properties, settings),
            sheetmill::kStatusSourceCantOpen);
  // A worksheet stream without a container is accepted as well; its properties can only come from
  // the header.
  Wk4Stream plain;
  plain.bof(0, Wk4Stream::kVersionWk3, 9).eof();
  EXPECT_EQ(read(plain.bytes()), 0);
  EXPECT_STREQ(properties->revisionsCount, "9");
}

}  // namespace
}  // namespace ledgerline_test
