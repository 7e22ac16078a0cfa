/*
 * Pins down the exact bytes that the stream builders write, along with the parsing of cell
 * addresses and the ten-byte real format. Expected streams include the 4-byte record header, type
 * and then length, low byte first, so body byte n is found at stream[4 + n]. The tests build short
 * streams by chained calls and compare them whole, or pick out single bytes where the position is
 * the point.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace fixtures;

TEST(CellAddress, ReadsWhatUsersWrite) {
  struct Case {
    const char* a1;
    uint16_t row;
    uint8_t column;
  };
  // Rows and columns count from 0. AA is 1 * 26 + 1 - 1 = 26, and IV is 9 * 26 + 22 - 1 = 255, the
  // last column that fits in a byte.
  for (auto [a1, row, column] : {Case{"A1", 0, 0}, Case{"B3", 2, 1}, Case{"Z10", 9, 25},
                                 Case{"AA1", 0, 26}, Case{"IV65536", 65535, 255}}) {
    CellAddress cell = Cell(a1, 2);
    EXPECT_EQ(cell.row, row) << a1;
    EXPECT_EQ(cell.column, column) << a1;
    EXPECT_EQ(cell.sheet, 2);
  }
  // Refused are an empty address, a lone column or row, row 0, column 256 (IW), lower case, and
  // anything after the row number.
  for (const char* bad : {"", "A", "1", "A0", "IW1", "a1", "A1B"}) {
    EXPECT_THROW(Cell(bad), std::invalid_argument) << bad;
  }
}

TEST(ByteWriter, ExtendedRealsAsOneTwoThreeStoresThem) {
  // 12.5 is 1.5625 * 2^3. The exponent word is 16383 + 3 = 0x4002, and the mantissa keeps its
  // leading 1, so 1.1001 in binary gives the top byte 0xC8.
  EXPECT_EQ(ByteWriter().extended(12.5).data(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xC8, 0x02, 0x40}));
  // The sign is the top bit of the exponent word: 0x3FFF becomes 0xBFFF.
  EXPECT_EQ(ByteWriter().extended(-1).data(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF}));
  EXPECT_EQ(ByteWriter().extended(0).data(), Bytes(10, 0));
}

TEST(Wk4Stream, CellRecordsCarryTheirAddressAndValue) {
  Bytes stream = Wk4Stream().label(Cell("B3", 1), "Hi").bytes();
  // Type 22 and length 8, then row 2, sheet 1, column 1, the default prefix and the text with its
  // NUL.
  EXPECT_EQ(stream, (Bytes{22, 0, 8, 0, 2, 0, 1, 1, '\'', 'H', 'i', 0}));
  // n = 4: text from byte 2, its NUL at byte n, m at byte n + 2, the second text from n + 4.
  stream = Wk4Stream().twoStrings("ab", "c").bytes();
  EXPECT_EQ(stream, (Bytes{209, 0, 10, 0, 4, 0, 'a', 'b', 0, 0, 3, 0, 'c', 0}));
}

TEST(Wk4Stream, BofCarriesTheLastSheetAndTheRevisionCount) {
  Bytes stream = Wk4Stream().bof(3, Wk4Stream::kVersionWk4, 7).bytes();
  ASSERT_EQ(stream.size(), 4u + 26u);
  // The version word is 0x1002, low byte first.
  EXPECT_EQ(stream[4], 0x02);
  EXPECT_EQ(stream[5], 0x10);
  EXPECT_EQ(stream[4 + 10], 3) << "data byte 10";
  EXPECT_EQ(stream[16], 7) << "file offset 16";
}

TEST(Lotus123Stream, BofCarriesVersionAndCodeGroup) {
  Bytes stream = Lotus123Stream().bof(Lotus123Stream::kFileVersion97, 16).bytes();
  EXPECT_EQ(stream[4 + 14], 33);
  EXPECT_EQ(stream[4 + 16], 16);
  EXPECT_EQ(stream[18], 33) << "byte 18 of a file that starts with it";
  Bytes name = Lotus123Stream().sheetName("Sales").bytes();
  EXPECT_EQ(name[4 + 8], 6) << "length with the terminator";
  EXPECT_EQ(name[4 + 10], 'S');
}

TEST(Lotus123Stream, PrintTextCarriesItsCountBeforeTheText) {
  Bytes stream = Lotus123Stream().printText("Page #").bytes();
  // The body has 9 bytes, three before the text and six of text; the count at its byte 1 covers
  // the text alone.
  EXPECT_EQ(stream, (Bytes{0x01, 0x04, 9, 0, 0, 6, 0, 'P', 'a', 'g', 'e', ' ', '#'}));
}

TEST(RecordStream, StatedLengthsCanLie) {
  Bytes stream = RecordStream().recordWithLength(23, 2053, Bytes{1, 2}).bytes();
  // 2053 is 0x0805, stored as 05 08, though two bytes of data follow.
  EXPECT_EQ(stream, (Bytes{23, 0, 0x05, 0x08, 1, 2}));
}

TEST(Wk1Stream, CellRecordsOpenWithFormatColumnAndRow) {
  EXPECT_EQ(Wk1Stream().bof().bytes(), (Bytes{0, 0, 2, 0, 0x06, 0x04}));
  // The column, 1, stands before the row, 2, the reverse of the WK4 order; 0x7F is the format used
  // when none is given.
  EXPECT_EQ(Wk1Stream().label(Cell("B3"), "Hi").bytes(),
            (Bytes{0x0F, 0, 9, 0, 0x7F, 1, 0, 2, 0, '\'', 'H', 'i', 0}));
  EXPECT_EQ(Wk1Stream().integer(Cell("A2"), -2, 0x22).bytes(),
            (Bytes{0x0D, 0, 7, 0, 0x22, 0, 0, 1, 0, 0xFE, 0xFF}));
  Bytes formula = Wk1Stream().formula(Cell("A1"), 1.5).bytes();
  // A 5-byte address, an 8-byte value and a 2-byte length make 15, and the code adds 10. The
  // length word is therefore at body byte 13.
  ASSERT_EQ(formula.size(), 4u + 15 + 10);
  EXPECT_EQ(formula[4 + 13], 10);  // the code's length
}

}  // namespace
