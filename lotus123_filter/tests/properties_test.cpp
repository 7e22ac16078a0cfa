// Document information from the "Doc Info" values of the container.
#include <gtest/gtest.h>

#include <cstring>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace gridquill_test;
using fixtures::BentoBuilder;
using fixtures::Bytes;

// A stream with no sheets or cells is enough, since the values under test sit beside it in the
// container.
Bytes Stream() {
  return Lotus123Stream().bof().eof().bytes();
}

BentoBuilder WithStream() {
  return BentoBuilder().worksheet(BentoBuilder::Worksheet::kLotus123, Stream());
}

// The binary values are little-endian. The editing time 2C 01 is 0x012C, or 300. The date starts
// with day number 0x8EAE, 36526 or 2000-01-01, followed by hour 13, minute 5 and second 0 in two
// bytes each. A label with no slot is passed over without an error.
TEST(Properties, EveryLabelInItsSlot) {
  Bytes file = WithStream()
                   .docInfoText("Title", "T")
                   .docInfoText("Subject", "S")
                   .docInfoText("Author", "A")
                   .docInfoText("Keywords", "K")
                   .docInfoText("Comments", "C")
                   .docInfoText("Last Revisor", "L")
                   .docInfoText("Revisions", "R")
                   .docInfo("Revisions Count", {7, 0, 0, 0})
                   .docInfo("Editing Time", {0x2C, 0x01})
                   .docInfo("Last Printed Date", {0xAE, 0x8E, 0, 0, 13, 0, 5, 0, 0, 0})
                   .docInfoText("Unknown Label", "U")
                   .build();
  DocProperties properties;
  ASSERT_EQ(RunProperties(file, properties), 0);
  EXPECT_STREQ(properties.title, "T");
  EXPECT_STREQ(properties.subject, "S");
  EXPECT_STREQ(properties.author, "A");
  EXPECT_STREQ(properties.keywords, "K");
  EXPECT_STREQ(properties.comments, "C");
  EXPECT_STREQ(properties.lastRevisor, "L");
  EXPECT_STREQ(properties.revisions, "R");
  EXPECT_STREQ(properties.revisionsCount, "7");
  EXPECT_STREQ(properties.editingTime, "300");
  EXPECT_STREQ(properties.lastPrintedDate, "2000-01-01 13:05:00");
  EXPECT_STREQ(properties.manager, "");
}

TEST(Properties, ShortValuesLeaveTheirSlotEmpty) {
  DocProperties properties;
  ASSERT_EQ(RunProperties(WithStream().docInfo("Title", {}).build(), properties), 0);
  EXPECT_STREQ(properties.title, "");
}

// The second title is shorter on purpose: copied over the first without a new end, it would read
// "Hing first".
TEST(Properties, ALaterValueReplacesAnEarlierOneWhole) {
  Bytes file = WithStream().docInfoText("Title", "Long first").docInfoText("Title", "Hi").build();
  DocProperties properties;
  ASSERT_EQ(RunProperties(file, properties), 0);
  EXPECT_STREQ(properties.title, "Hi");
}

TEST(Properties, LongValuesAreCutToTheSlot) {
  // The text must be longer than the comments slot for the cut to happen. The last byte of the
  // slot is kept for the null.
  std::string comment(5000, 'c');
  DocProperties properties;
  ASSERT_EQ(RunProperties(WithStream().docInfoText("Comments", comment).build(), properties), 0);
  EXPECT_EQ(std::strlen(properties.comments), sizeof properties.comments - 1);
}

TEST(Properties, ConvertedNotQuoted) {
  DocProperties properties;
  // The byte 0xE9 becomes the two UTF-8 bytes C3 A9, and no quotes are put around the value as
  // they are around cell text.
  ASSERT_EQ(RunProperties(WithStream().docInfoText("Author", "Jos\xE9").build(), properties), 0);
  EXPECT_STREQ(properties.author, "Jos\xC3\xA9");
}

TEST(Properties, FailuresClearTheRecord) {
  DocProperties properties;
  // Filling the record with 'x' first makes a field that the export leaves untouched show up in
  // the checks.
  std::memset(&properties, 'x', sizeof properties);
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  // Called directly because RunProperties writes its bytes to a real file first, and a missing
  // source is the case wanted here.
  EXPECT_EQ(GetProperty("/nonexistent/file.123", &options, &properties, &locale), 22);
  EXPECT_STREQ(properties.title, "");
  std::memset(&properties, 'x', sizeof properties);
  EXPECT_EQ(RunProperties(Bytes(10, 0), properties), 3002);
  // A byte deep in a reserved field shows that clearing reaches beyond the named slots.
  EXPECT_EQ(properties.reserved7[42][255], 0);
  // The same record is used again after the failure, and a valid file without document values
  // still succeeds.
  EXPECT_EQ(RunProperties(WithStream().build(), properties), 0);
}

}  // namespace
