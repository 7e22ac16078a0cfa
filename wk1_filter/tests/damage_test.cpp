// Damaged, protected and foreign input: every export names what is wrong, leaves no partial
// text behind and frees what it took.
#include <gtest/gtest.h>

#include <string>

#include "filter_runner.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/allocation_failure.h"
#include "sheetmill_fixtures/full_disk.h"
#include "sheetmill_fixtures/malformed_calls.h"
#include "sheetmill_fixtures/record_stream.h"

namespace tallyleaf_test {
namespace {

using fixtures::Cell;
using fixtures::Wk1Stream;
using fixtures::Wk4Stream;
using sheetmill::kStatusEncrypted;
using sheetmill::kStatusInvalidLotusFile;

// A BOF, the record `add` appends, the cells after it and an EOF.
template <typename Add>
Bytes Around(Add add, bool cells = true) {
  // The cells flag adds the label "after" in A1 behind the tested record. Leave it on to check
  // that reading resumes at the right place, and turn it off when the record under test must be
  // the last thing before the EOF or the sheet must have no cells.
  Wk1Stream stream;
  stream.bof();
  add(stream);
  if (cells) stream.label(Cell("A1"), "after");
  return stream.eof().bytes();
}

// A later release's stream whose BOF version word was damaged into one of these formats'.
Bytes LaterReleaseUnder(uint16_t version) {
  // The records after the BOF are still the ones Wk4Stream writes, so a check of the version word
  // alone would let this file through; the mismatch shows only in what follows.
  return Wk4Stream()
      .bof(0, version)
      .label(Cell("A1"), "lost")
      .number(Cell("A2"), 2)
      .error(Cell("A3"))
      .eof()
      .bytes();
}

Bytes Sheet() {
  return Wk1Stream().bof().label(Cell("A1"), "kept").integer(Cell("A2"), 1).eof().bytes();
}

TEST(Damage, EveryExportReportsIt) {
  Bytes whole = Sheet();
  // The EOF record is a bare four-byte header, so dropping six bytes removes it and the last two
  // bytes of the integer record, whose length then runs past the end of the file. Dropping only
  // four, as the next line does, leaves both cells whole and takes just the EOF.
  Bytes cut(whole.begin(), whole.end() - 6);  // inside the integer record
  Bytes noEof(whole.begin(), whole.end() - 4);
  struct Case {
    const char* what;
    Bytes document;
    int status;
  } cases[] = {
      {"a record past the end", cut, kStatusInvalidLotusFile},
      {"no EOF record", noEof, kStatusInvalidLotusFile},
      {"a length past the end",
       Around([](Wk1Stream& s) { s.recordWithLength(0x0F, 900, fixtures::AsBytes("short")); },
              false),
       kStatusInvalidLotusFile},
      {"a cut header", Wk1Stream().bof().raw({0x0F, 0x00}).bytes(), kStatusInvalidLotusFile},
      {"a WK4 version", Wk1Stream().bof(0x1002).eof().bytes(), kStatusInvalidLotusFile},
      {"no BOF first", Wk1Stream().eof().bof().eof().bytes(), kStatusInvalidLotusFile},
      {"a short BOF", Wk1Stream().record(0, {0x06}).bytes(), kStatusInvalidLotusFile},
      {"an empty file", {}, kStatusInvalidLotusFile},
      {"a later release under the WKS version", LaterReleaseUnder(0x0404), kStatusInvalidLotusFile},
      {"a later release under the WK1 version", LaterReleaseUnder(0x0406), kStatusInvalidLotusFile},
      {"a password", Wk1Stream().bof().label(Cell("A1"), "secret").password().eof().bytes(),
       kStatusEncrypted},
  };
  FilterRunner runner;
  for (const Case& c : cases) {
    TextResult text = runner.text(c.document);
    EXPECT_EQ(text.status, c.status) << c.what;
    // An export to a file must not leave even an empty target behind. The stream export has no
    // file to check, so its collected text has to be empty instead.
    EXPECT_FALSE(text.targetExists) << c.what;
    TextResult stream = runner.textStream(c.document);
    EXPECT_EQ(stream.status, c.status) << c.what;
    EXPECT_EQ(stream.text, "") << c.what;
    // The page number is passed by reference, so it needs a variable, set afresh for each case.
    // Page 1 is the valid one here, which means the status must come from the document and not
    // from a bad page number.
    int page = 1;
    EXPECT_EQ(runner.page(c.document, page).status, c.status) << c.what;
  }
}

// Only a stream that has records, and not one of them a worksheet record, is not a worksheet.
TEST(Damage, AnEmptySheetIsNoDamage) {
  struct Case {
    const char* what;
    Bytes document;
  } cases[] = {
      {"BOF and EOF alone", Wk1Stream().bof().eof().bytes()},
      {"settings and no cell", Wk1Stream().bof().window(0x71).eof().bytes()},
      {"a foreign record beside a worksheet record", Around(
                                                         [](Wk1Stream& s) {
                                                           // The window record is what makes this a worksheet;
                                                           // without it the stream would hold nothing but the
                                                           // foreign record 0x16.
                                                           s.window(0x71);
                                                           s.record(0x16, {});
                                                         },
                                                         false)},
  };
  FilterRunner runner;
  for (const Case& c : cases) {
    TextResult stream = runner.textStream(c.document);
    EXPECT_EQ(stream.status, 0) << c.what;
    EXPECT_EQ(stream.text, "") << c.what;
  }
}

TEST(Damage, UnknownRecordsAreSkippedByTheirLength) {
  Bytes document = Around([](Wk1Stream& s) {
    // The length 300 is 0x012C, so both bytes of the length word count: a reader that used only
    // the low byte would skip 44 bytes and go on reading inside the 0xAB filler. The record after
    // it has no body, which must move the reader past its header only.
    s.record(0x96, fixtures::Bytes(300, 0xAB));
    s.record(0x1234, {});
  });
  // These bytes follow the EOF record, so reading on would either add to the text or fail as a
  // broken record.
  Bytes trailing = fixtures::AsBytes("bytes after the end are not read");
  document.insert(document.end(), trailing.begin(), trailing.end());
  FilterRunner runner;
  EXPECT_EQ(runner.text(document).text, "\"A\"\r\n\"after\"");
}

TEST(Damage, LongRecordsAndFarAddresses) {
  std::string longLabel(3000, 'x');
  Bytes document = Around(
      [&](Wk1Stream& s) {
        s.label(Cell("A1"), longLabel);
        s.record(0x0D, {0x7F});  // an integer cut to its format byte
        // IV is the 256th column, so this cell tests the far right of a row that holds nothing
        // else.
        s.integer(Cell("IV8192"), 5);
      },
      false);
  FilterRunner runner;
  TextResult result = runner.text(document);
  EXPECT_EQ(result.status, 0);
  // Asks only for a run of 1000 characters, so the test does not fix how much of the
  // 3000-character label is shown.
  EXPECT_NE(result.text.find(std::string(1000, 'x')), std::string::npos);
  // The last 257 characters are one line feed, 255 separators for the empty columns A to IU, and
  // the digit 5.
  EXPECT_EQ(result.text.substr(result.text.size() - 257), "\n" + std::string(255, ',') + "5");
}

TEST(Damage, EveryAllocationFailureIsReportedAndReleased) {
  FilterRunner runner;
  Bytes document = Sheet();
  fixtures::FailEachAllocation([&] { return runner.text(document).status; }, "text", 3);
  fixtures::FailEachAllocation([&] { return runner.textStream(document).status; }, "stream", 3);
  // B1 belongs to row 1 but is stored after A2, so the cells arrive out of row order and the text
  // needs them rearranged. This puts allocations made for that under the same failures.
  Bytes byColumns = Wk1Stream()
                        .bof()
                        .integer(Cell("A1"), 1)
                        .integer(Cell("A2"), 2)
                        .integer(Cell("B1"), 3)
                        .eof()
                        .bytes();
  fixtures::FailEachAllocation([&] { return runner.text(byColumns).status; }, "by columns", 4);
}

TEST(Exports, CallsWithoutTargetOrPageAreRefusedFirst) {
  fixtures::ExpectMalformedCallsRefused(fixtures::LinkedFilterExports());
}

TEST(Exports, ATargetOnAFullDiskFailsTheCall) {
  fixtures::ScratchDir dir;
  // The long label guarantees there is output for the full disk to refuse; a sheet without cells
  // would write no target at all.
  auto source = dir.write("long.wk1",
                          Wk1Stream().bof().label(Cell("A1"), std::string(200, 'x')).eof().bytes());
  fixtures::ExpectAFullDiskFailsTheCall(fixtures::LinkedFilterExports(), source.string());
}

}  // namespace
}  // namespace tallyleaf_test
