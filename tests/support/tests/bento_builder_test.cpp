/*
 * Tests the Bento container writer by reading its output back with the small reader in
 * toc_reader.h. A test wraps a short worksheet stream with Wk4File or BentoBuilder, runs
 * ReadContainer over the bytes and looks values up by property name with Find. Split streams, many
 * values, narrowed id bounds and damaged labels are covered in turn. The last test runs the same
 * reader over real Lotus files, so that writer and reader cannot merely agree with each other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"
#include "toc_reader.h"

namespace {

using namespace fixtures;
using fixtures_test::Find;
using fixtures_test::FoundValue;
using fixtures_test::ReadContainer;

// The records take 30, 14, 18 and 4 bytes, 66 in all, which is enough for the split test to leave
// data for its last segment.
Bytes SmallSheet() {
  return Wk4Stream().bof().label(Cell("A1"), "Name").number(Cell("B1"), 12.5).eof().bytes();
}

TEST(BentoBuilder, TheWorksheetStreamCanBeFoundAgain) {
  Bytes stream = SmallSheet();
  auto values = ReadContainer(Wk4File(stream));
  ASSERT_TRUE(values);
  const FoundValue* sheet = Find(*values, "WK3 Property");
  // This has to be an ASSERT, since the lines below dereference the pointer.
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->type, "WK3");
  EXPECT_EQ(sheet->data, stream);
  Bytes file = Wk4File(stream);
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), file.begin()))
      << "the stream opens the file, as in 1-2-3's own files";
}

TEST(BentoBuilder, SplitStreamsComeBackWholeInSegmentOrder) {
  Bytes stream = SmallSheet();
  // Both passes must give the same result, whichever forms of segment and immediate entries the
  // table of contents uses.
  for (bool wide : {false, true}) {
    Bytes file = BentoBuilder()
                     .worksheet(BentoBuilder::Worksheet::kLotus123, stream, {5, 17, 30})
                     .wideSegments(wide)
                     .narrowImmediates(wide)
                     .build();
    auto values = ReadContainer(file);
    ASSERT_TRUE(values);
    const FoundValue* sheet = Find(*values, "123 Property");
    ASSERT_NE(sheet, nullptr);
    // Three split values make four segments, which the reader joins again because they follow each
    // other with the same type and property.
    EXPECT_EQ(sheet->segmentCount, 4u);
    EXPECT_EQ(sheet->data, stream);
  }
}

TEST(BentoBuilder, DocumentInformationValuesAreFound) {
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kWk3, SmallSheet())
                   .docInfoText("Author", "Ann")
                   .formatStream(Wk4Stream().bof().eof().bytes())
                   .docInfo("Editing Time", ByteWriter().u16(135).data())
                   .build();
  auto values = ReadContainer(file);
  ASSERT_TRUE(values);
  const FoundValue* author = Find(*values, "Doc Info Author");
  const FoundValue* editing = Find(*values, "Doc Info Editing Time");
  ASSERT_NE(author, nullptr);
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(author->type, "Doc Info Object");
  // Four zero bytes stand before the content of a document information value, for text as well as
  // for the number 135 below.
  EXPECT_EQ(author->data, (Bytes{0, 0, 0, 0, 'A', 'n', 'n'}));
  EXPECT_EQ(editing->data, (Bytes{0, 0, 0, 0, 135, 0}));
  EXPECT_NE(Find(*values, "FM3 Property"), nullptr);
}

TEST(BentoBuilder, ManyValuesSpreadOverSeveralTocBlocks) {
  BentoBuilder builder;
  builder.worksheet(BentoBuilder::Worksheet::kWk3, SmallSheet());
  for (int i = 0; i < 120; ++i)
    builder.docInfoText("Note " + std::to_string(i), "text");
  Bytes file = builder.build();
  // More than two blocks' worth of entries makes the reader cross at least two block ends.
  EXPECT_GT(ReadLabel(file).tocLength, 2 * kTocBlockSize);
  auto values = ReadContainer(file);
  ASSERT_TRUE(values);
  // The 120 notes and the worksheet.
  EXPECT_EQ(values->size(), 121u);
  EXPECT_NE(Find(*values, "Doc Info Note 119"), nullptr);
}

TEST(BentoBuilder, BoundsThatExcludeEveryObjectHideTheValues) {
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kWk3, SmallSheet())
                   .idBounds(0x20000, 0x20001)
                   .build();
  auto values = ReadContainer(file);
  // The container itself is still well formed, so the result is an empty list and not nullopt.
  ASSERT_TRUE(values);
  EXPECT_TRUE(values->empty());
}

TEST(BentoBuilder, DamageHelpers) {
  Bytes file = Wk4File(SmallSheet());
  ContainerLabel label = ReadLabel(file);
  // The table ends where the label begins, so one byte more is the smallest length that reaches
  // too far.
  Bytes reaching = WithLabel(file, {label.tocOffset, label.tocLength + 1});
  EXPECT_FALSE(ReadContainer(reaching)) << "a TOC reaching into the label is refused";
  EXPECT_EQ(CutAt(file, 10).size(), 10u);
  // The label takes 24 bytes, so a file of 23 cannot hold one.
  EXPECT_FALSE(ReadContainer(CutAt(file, 23)));
}

// The writer's files must look like the real thing: the same reader finds the worksheet stream
// in the files 1-2-3 itself wrote.
TEST(BentoBuilder, TheReaderAgreesWithRealFiles) {
  namespace fs = std::filesystem;
  int checked = 0;
  for (const char* folder : {"wk4", "123"}) {
    for (const fs::path& path : RealLotusFiles({folder})) {
      std::ifstream in(path, std::ios::binary);
      Bytes file{std::istreambuf_iterator<char>(in), {}};
      auto values = ReadContainer(file);
      ASSERT_TRUE(values) << path;
      std::string property = std::string(folder) == "wk4" ? "WK3 Property" : "123 Property";
      const FoundValue* sheet = Find(*values, property);
      ASSERT_NE(sheet, nullptr) << path;
      // Four bytes are a whole record header; the type word of a BOF record is 0, hence the two
      // zero bytes checked next.
      ASSERT_GE(sheet->data.size(), 4u);
      EXPECT_EQ(sheet->data[0], 0) << "the stream starts with a BOF record";
      EXPECT_EQ(sheet->data[1], 0);
      ++checked;
    }
  }
  // RealLotusFiles returns an empty list for absent folders, so without this count the test would
  // pass having read nothing.
  EXPECT_GE(checked, 3);  // the repository's own files at least
}

}  // namespace
