// Finding and reading the worksheet stream: the container's label and TOC, the segments, the
// record window, and the statuses damaged documents get.
#include <gtest/gtest.h>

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
using fixtures::TocWriter;
using fixtures::Wk4File;
using fixtures::Wk4Stream;
using sheetmill::kStatusEncrypted;
using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusMaxLoopCount;

// The sound document that other tests cut, split or relabel. It closes with two EOFs, since a
// stream in a container has to reach the second one.
Wk4Stream SmallSheet() {
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), "alpha").number(Cell("B1"), 2).label(Cell("A2"), "beta");
  stream.eof().eof();
  return stream;
}
// With default settings the sheet's heading "A" comes first; labels are quoted and numbers are
// not.
const std::string kSmallSheetText = Lines({"\"A\"", "\"alpha\",2", "\"beta\""});

class Container : public ::testing::Test {
 protected:
  FilterRunner runner;
};

TEST_F(Container, DamagedContainersAreInvalid) {
  // The label read back from a sound file supplies real TOC figures, so each relabelled case
  // departs from a readable document in those fields alone.
  Bytes good = Wk4File(SmallSheet().bytes());
  fixtures::ContainerLabel label = fixtures::ReadLabel(good);
  // The entries open with a property that belongs to no object yet.
  Bytes firstCodeTwo = fixtures::AssembleContainer(
      SmallSheet().bytes(), TocWriter().property(2, 19).immediate(5).bytes());
  // In the case beyond the end, offset 0xFFFFFF00 plus length 0x200 wraps to 0x100 in 32 bits, so
  // a bounds check on the wrapped sum would let it pass. The cut of 4 bytes removes exactly the
  // last EOF, which is a type word and a length word with no body.
  struct Case {
    const char* what;
    Bytes document;
  } cases[] = {
      {"shorter than a label", Bytes(20, 0x41)},
      {"TOC reaching into the label",
       fixtures::WithLabel(good, {label.tocOffset, label.tocLength + 1})},
      {"TOC beyond the end", fixtures::WithLabel(good, {0xFFFFFF00u, 0x200})},
      {"TOC starting with code 2", firstCodeTwo},
      {"no worksheet value", BentoBuilder().value("Other", "Other Property", {1, 2, 3}).build()},
      {"cut before the second EOF",
       Wk4File(fixtures::CutAt(SmallSheet().bytes(), SmallSheet().size() - 4))},
      {"cut inside a record", Wk4File(fixtures::CutAt(SmallSheet().bytes(), 40))},
  };
  for (const Case& c : cases) {
    TextResult result = runner.text(c.document);
    EXPECT_EQ(result.status, kStatusInvalidLotusFile) << c.what;
    // A refused document must also leave no output file, not even an empty one.
    EXPECT_FALSE(result.targetExists) << c.what;
  }
}

// A length field set too short makes the rest of its record and what follows parse as records.
// None of these may pass for an empty document, a protected one, or run on record by record.
TEST_F(Container, MisreadStreamsAreInvalid) {
  Wk4Stream zeroedLength;  // the body {1,0,0,0, 1,0} reads as EOF, then EOF of length 22
  // The six body bytes hold one whole header and the type word of a second. The length of that
  // second EOF is then taken from the next record's type word, the label's 22.
  zeroedLength.bof().recordWithLength(3, 0, Bytes{1, 0, 0, 0, 1, 0});
  zeroedLength.label(Cell("A1"), "lost").eof().eof();
  Wk4Stream eofWithBody;
  eofWithBody.bof().label(Cell("A1"), "a").record(1, Bytes{0, 0});
  eofWithBody.eof();
  Wk4Stream cellAfterEof;
  cellAfterEof.bof().eof().label(Cell("A1"), "a").eof();
  // A password record counts only inside a block. Here, and with the 31-byte body below, the
  // status must be the invalid one and not kStatusEncrypted.
  Wk4Stream passwordAfterEof;
  passwordAfterEof.bof().eof().password().eof();
  Wk4Stream passwordOfWrongLength;
  passwordOfWrongLength.bof().record(2, Bytes(31, 0));
  passwordOfWrongLength.eof().eof();
  Wk4Stream shortBof;
  shortBof.record(0, Bytes(12, 0));
  shortBof.label(Cell("A1"), "a").eof().eof();
  Wk4Stream zerosAfterHeader;  // every 4 zero bytes an empty BOF
  // 64 KiB of zeros reads as 16384 empty BOF records. The same bytes are tried with and without a
  // container, as the two ways in must both refuse them.
  zerosAfterHeader.bof().raw(Bytes(64 * 1024, 0));
  struct Case {
    const char* what;
    Bytes document;
  } cases[] = {
      {"length zeroed", Wk4File(zeroedLength.bytes())},
      {"EOF with a body", Wk4File(eofWithBody.bytes())},
      {"cell between the blocks", Wk4File(cellAfterEof.bytes())},
      {"password between the blocks", Wk4File(passwordAfterEof.bytes())},
      {"password of the wrong length", Wk4File(passwordOfWrongLength.bytes())},
      {"BOF too short", Wk4File(shortBof.bytes())},
      {"zeros after the header", Wk4File(zerosAfterHeader.bytes())},
      {"zeros after the header, no container", zerosAfterHeader.bytes()},
  };
  for (const Case& c : cases) {
    TextResult result = runner.text(c.document);
    EXPECT_EQ(result.status, kStatusInvalidLotusFile) << c.what;
    EXPECT_FALSE(result.targetExists) << c.what;
  }
}

TEST_F(Container, StreamSplitAcrossSegmentsReadsAsOne) {
  Wk4Stream stream = SmallSheet();
  // Offset 1 parts the two bytes of the very first type word. Three bytes before the end falls
  // inside the last EOF's 4-byte header, leaving one byte of it in the first segment.
  for (size_t split : {size_t(1), size_t(7), size_t(31), stream.size() - 3}) {
    Bytes document =
        BentoBuilder().worksheet(BentoBuilder::Worksheet::kWk3, stream.bytes(), {split}).build();
    EXPECT_EQ(runner.text(document).text, kSmallSheetText) << "split at " << split;
  }
}

TEST_F(Container, RecordsStraddlingManyWindows) {
  Wk4Stream stream;
  stream.bof();
  std::string expected = "\"A\"";
  for (int row = 0; row < 600; ++row) {
    // Lengths cycle from 1 to 37 and letters through 26, so records meet the window edges at
    // shifting offsets and a lost or doubled piece changes the text.
    std::string text(1 + row % 37, char('a' + row % 26));
    stream.label(fixtures::CellAddress{uint16_t(row), 0, 0}, text);
    expected += (row ? "\r\n\"" : "\r\n\"") + text + "\"";
  }
  stream.eof().eof();
  std::vector<size_t> splits;
  // Cuts at 1000, 5093, 9186 and so on, taken without regard to where records begin.
  for (size_t at = 1000; at < stream.size(); at += 4093)
    splits.push_back(at);
  Bytes document =
      BentoBuilder().worksheet(BentoBuilder::Worksheet::kWk3, stream.bytes(), splits).build();
  EXPECT_EQ(runner.text(document).text, expected);
  // The same stream without these cuts must give the same text, which tells a segment fault from a
  // window fault.
  EXPECT_EQ(runner.text(Wk4File(stream.bytes())).text, expected);
}

TEST_F(Container, WideOffsetsNarrowImmediatesAndFormattingStream) {
  Wk4Stream sheet;
  // Each stream has a single EOF: the worksheet's ends the first block, and the second comes from
  // the formatting stream, which opens with its own BOF.
  sheet.bof().label(Cell("A1"), "alpha").eof();
  Wk4Stream formats;
  formats.bof().eof();
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, sheet.bytes())
                       .formatStream(formats.bytes())
                       .wideSegments()
                       .narrowImmediates()
                       .build();
  TextResult result = runner.text(document);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"\"A\"", "\"alpha\""}));
}

TEST_F(Container, ObjectsOutsideTheIdBoundsDoNotCount) {
  // The worksheet is the sound one; only the declared id range is narrowed, and that alone must
  // hide it.
  Bytes document = BentoBuilder()
                       .worksheet(BentoBuilder::Worksheet::kWk3, SmallSheet().bytes())
                       .idBounds(0x10000, 0x10001)
                       .build();
  EXPECT_EQ(runner.text(document).status, kStatusInvalidLotusFile);
}

TEST_F(Container, RecordTypesAndLengths) {
  // Puts one record of the given type and length between the BOF and a label, so the label's text
  // shows whether reading went on correctly after it.
  auto withRecord = [](uint16_t type, size_t length) {
    Wk4Stream stream;
    stream.bof();
    stream.record(type, Bytes(length, 0x20));
    stream.label(Cell("A1"), "after").eof().eof();
    return Wk4File(stream.bytes());
  };
  EXPECT_EQ(runner.text(withRecord(34, 10)).text, Lines({"\"A\"", "\"after\""}));
  // The longest body accepted for this type is 2052 bytes; one more makes the document invalid.
  // The two types tried last are refused however short they are.
  EXPECT_EQ(runner.text(withRecord(34, 2052)).status, 0);
  EXPECT_EQ(runner.text(withRecord(34, 2053)).status, kStatusInvalidLotusFile);
  EXPECT_EQ(runner.text(withRecord(210, 4)).status, kStatusInvalidLotusFile);
  EXPECT_EQ(runner.text(withRecord(0xFFFF, 0)).status, kStatusInvalidLotusFile);
}

TEST_F(Container, PasswordRecordStopsTheCall) {
  Wk4Stream stream;
  // A1 has been read by the time the password record turns up, yet no output file may remain.
  stream.bof().label(Cell("A1"), "visible").password().label(Cell("A2"), "secret").eof().eof();
  TextResult result = runner.text(Wk4File(stream.bytes()));
  EXPECT_EQ(result.status, kStatusEncrypted);
  EXPECT_FALSE(result.targetExists);
}

TEST_F(Container, ShortCellRecordsReadZeros) {
  Wk4Stream stream;
  stream.bof();
  // The first record's only byte is the low half of its row; column and value read as zero, giving
  // the 0 on row 1. The empty label has address zero, behind the current row, and its empty quotes
  // join that line with no separator.
  stream.record(23, Bytes{1}).record(22, Bytes{});
  stream.eof().eof();
  TextResult result = runner.text(Wk4File(stream.bytes()));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"\"A\"", "", "0\"\""})) << "row 1 from the one data byte";
}

TEST_F(Container, PlainWorksheetWithoutContainer) {
  Wk4Stream stream;
  // Without a container one EOF is enough to end the worksheet, but it has to be there: the cut
  // stream below fails for lack of it.
  stream.bof(0, Wk4Stream::kVersionWk3).label(Cell("A1"), "plain").eof();
  EXPECT_EQ(runner.text(stream.bytes()).text, Lines({"\"A\"", "\"plain\""}));
  Wk4Stream cut;
  cut.bof(0, Wk4Stream::kVersionWk3).label(Cell("A1"), "plain");
  EXPECT_EQ(runner.text(cut.bytes()).status, kStatusInvalidLotusFile);
  Bytes notLotus = {0x50, 0x4B, 0x03, 0x04, 0, 0, 0, 0};
  EXPECT_EQ(runner.text(notLotus).status, kStatusInvalidLotusFile);
}

TEST_F(Container, LabelledButDamagedContainerIsNotReadAsPlainWorksheet) {
  Bytes document = Wk4File(SmallSheet().bytes());
  fixtures::ContainerLabel label = fixtures::ReadLabel(document);
  // The TOC now starts at the end of the file, while the label itself stays recognisable. That
  // must settle the outcome, with no second try as a plain worksheet.
  label.tocOffset = uint32_t(document.size());
  EXPECT_EQ(runner.text(fixtures::WithLabel(document, label)).status, kStatusInvalidLotusFile);
}

TEST_F(Container, RepeatedSegmentsRepeatTheRecords) {
  // A TOC that lists the stream's one segment twice: the records come twice, and the call ends
  // at the second EOF as always.
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), "once").eof();
  Bytes body = stream.bytes();
  // The two names sit directly behind the stream. With their closing zeros they take 13 and 4
  // bytes, hence the segment lengths and the + 13 below.
  uint32_t nameAt = uint32_t(body.size());
  ByteWriter tail;
  tail.textz("WK3 Property").textz("WK3");
  body.insert(body.end(), tail.data().begin(), tail.data().end());
  TocWriter toc;
  // The bounds 0x10000 and 0x10010 enclose the three ids used. Object 0x10003 refers to the other
  // two for its property and type names.
  toc.object(1, 2, 19).immediate(0x10010).property(3, 19).immediate(0x10000);
  toc.object(0x10001, 24, 21).segment(nameAt, 13);
  toc.object(0x10002, 23, 21).segment(nameAt + 13, 4);
  toc.object(0x10003, 0x10001, 0x10002).segment(0, uint32_t(stream.size()));
  toc.segment(0, uint32_t(stream.size()));
  TextResult result = runner.text(fixtures::AssembleContainer(body, toc.bytes()));
  EXPECT_EQ(result.status, 0);
  // The second A1 is at the position already written, so its text is appended without a separator
  // or a new line.
  EXPECT_EQ(result.text, Lines({"\"A\"", "\"once\"\"once\""}));
}

TEST_F(Container, LoopGuardGivesUpOnEndlessTables) {
  // Object 1, then 130 blocks of entries that say nothing: more entries than the guard allows.
  TocWriter toc;
  toc.object(1, 2, 19).immediate(0x10010).property(3, 19).immediate(0x10000).endOfBlock();
  // This makes 132,860 filler entries, plus one end mark for each block.
  for (int block = 0; block < 130; ++block) {
    for (int entry = 0; entry < 1022; ++entry)
      toc.rawEntry(fixtures::kTocNothing, {});
    toc.endOfBlock();
  }
  Bytes document = fixtures::AssembleContainer(SmallSheet().bytes(), toc.bytes());
  CallSettings guarded;
  guarded.flags = 0x08 | sheetmill::kFlagLoopGuard;
  EXPECT_EQ(runner.text(document, guarded).status, kStatusMaxLoopCount);
  // Without the flag the same walk runs to its end, and then fails only because the TOC lists no
  // worksheet.
  EXPECT_EQ(runner.text(document).status, kStatusInvalidLotusFile) << "no worksheet value";
}

}  // namespace
}  // namespace ledgerline_test
