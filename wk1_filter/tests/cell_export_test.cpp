// The cell export: each cell's kind, stored value, format and the text the text export shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_runner.h"
#include "sheetmill/cells.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/cell_events.h"
#include "sheetmill_fixtures/filter_runner.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace tallyleaf_test {
namespace {

using fixtures::Cell;
using fixtures::Wk1Stream;

// A copy of one event, with its strings held by value so that the tests can look at them after the
// callback has returned.
struct Seen {
  int32_t event, row, column, kind, formatKind, decimals;
  double number;
  bool hasText;
  std::string text, shown, sheetName;
};

// The callback given to GetCells; `context` is the vector that gathers the events.
int Collect(const CellEvent* event, void* context) {
  auto* seen = static_cast<std::vector<Seen>*>(context);
  seen->push_back(Seen{event->event, event->row, event->column, event->kind, event->formatKind,
                       event->decimals, event->number, event->text != nullptr,
                       event->text ? std::string(event->text, event->textLength) : "",
                       std::string(event->shown ? event->shown : "", event->shownLength),
                       event->sheetName});
  // A nonzero return stops the walk. The sheet event counts towards the 100, so a long sheet ends
  // after 99 cells.
  return seen->size() >= 100 ? 1 : 0;
}

struct Walk {
  int status;
  std::vector<Seen> seen;
};

// Writes the document to a scratch file and walks it with default settings, returning the status
// together with whatever was collected before the walk ended.
Walk Cells(const Bytes& document, int page = 0) {
  fixtures::ScratchDir folder;
  auto path = folder.write("doc.wk1", document);
  CallSettings settings;
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  Walk walk;
  walk.status = GetCells(path.c_str(), &options, page, &locale, Collect, &walk.seen);
  return walk;
}

// The records are deliberately out of order, with A1 last, while the events are expected by row
// and then by column: A1, B1, A2, B2, C2, D2.
TEST(CellExport, EachCellWithItsValueAndWhatItShows) {
  Bytes document = Wk1Stream()
                       .bof()
                       .window(0x71)
                       .label(Cell("B1"), "caf\xE9\r\nbar", '^')
                       .number(Cell("A2"), 1234.5, 0x22)
                       .formula(Cell("B2"), Wk1Stream::TextResult())
                       .formulaString(Cell("B2"), "joined")
                       .formula(Cell("C2"), Wk1Stream::ErrorResult())
                       .integer(Cell("D2"), 3, 0x76)
                       .number(Cell("A1"), 32874, 0x72)
                       .eof()
                       .bytes();
  Walk walk = Cells(document);
  ASSERT_EQ(walk.status, 0);
  // One sheet event and six cells. B2 is stored as two records, the formula and its string, but
  // gives one event.
  ASSERT_EQ(walk.seen.size(), 7u);
  EXPECT_EQ(walk.seen[0].event, sheetmill::kCellEventSheet);
  EXPECT_EQ(walk.seen[0].sheetName, "A");
  const Seen& date = walk.seen[1];
  EXPECT_EQ(date.row, 0);
  EXPECT_EQ(date.column, 0);
  EXPECT_EQ(date.kind, sheetmill::kCellNumber);
  EXPECT_EQ(date.formatKind, sheetmill::kFormatDate);
  EXPECT_EQ(date.number, 32874);
  // Format 0x72 is special kind 2, the first date form.
  EXPECT_EQ(date.shown, "01-Jan-90");
  const Seen& label = walk.seen[2];
  EXPECT_EQ(label.kind, sheetmill::kCellText);
  // The '^' that aligns the label is gone, the LICS byte E9 has become the two UTF-8 bytes of é,
  // and the line break inside the label is kept.
  EXPECT_EQ(label.text, "caf\xC3\xA9\r\nbar");
  EXPECT_EQ(label.shown, label.text);
  const Seen& currency = walk.seen[3];
  // Format 0x22 splits into kind 2, currency, and two decimals.
  EXPECT_EQ(currency.formatKind, sheetmill::kFormatCurrency);
  EXPECT_EQ(currency.decimals, 2);
  // A number event carries no text pointer; its displayed form comes in `shown` only.
  EXPECT_FALSE(currency.hasText);
  EXPECT_EQ(currency.shown, "$1,234.50");
  const Seen& joined = walk.seen[4];
  EXPECT_EQ(joined.kind, sheetmill::kCellFormula);
  EXPECT_EQ(joined.text, "joined");
  EXPECT_EQ(walk.seen[5].kind, sheetmill::kCellError);
  EXPECT_EQ(walk.seen[5].shown, "ERR");
  const Seen& hidden = walk.seen[6];
  EXPECT_EQ(hidden.formatKind, sheetmill::kFormatHidden);
  // Hiding affects only the display: the stored 3 is still exported while the shown text is empty.
  EXPECT_EQ(hidden.number, 3);
  EXPECT_EQ(hidden.shown, "");
}

TEST(CellExport, PagesStopsAndDamage) {
  Bytes document = Wk1Stream().bof().integer(Cell("A1"), 1).eof().bytes();
  // Page 1 is the only sheet and gives its sheet event and one cell. Page 2 and negative pages are
  // refused.
  EXPECT_EQ(Cells(document, 1).seen.size(), 2u);
  EXPECT_EQ(Cells(document, 2).status, sheetmill::kStatusOtherError);
  EXPECT_EQ(Cells(document, -1).status, sheetmill::kStatusOtherError);
  Wk1Stream many;
  many.bof();
  // 200 cells are more than Collect accepts, so the walk has to be stopped by the callback.
  for (uint16_t row = 0; row < 200; ++row)
    many.integer(fixtures::CellAddress{row, 0, 0}, 1);
  Walk stopped = Cells(many.eof().bytes());
  // A stop asked for by the callback is reported as an abort by the user, and no event follows the
  // hundredth.
  EXPECT_EQ(stopped.status, sheetmill::kStatusUserAbort);
  EXPECT_EQ(stopped.seen.size(), 100u);
  // An EOF record takes at least its four header bytes, so losing five bytes leaves the stream
  // without a whole one.
  Bytes cut(document.begin(), document.end() - 5);
  Walk damaged = Cells(cut);
  EXPECT_EQ(damaged.status, sheetmill::kStatusInvalidLotusFile);
  // The damage lies at the end, yet no event may have been delivered, not even that of the sheet.
  EXPECT_TRUE(damaged.seen.empty());
  // A password record is enough for the file to be reported as encrypted.
  EXPECT_EQ(Cells(Wk1Stream().bof().password().eof().bytes()).status, sheetmill::kStatusEncrypted);
}

// Every displayed text of the walk is what the unquoted text export writes, piece by piece;
// DEL separates the cells, as no cell of the real files holds it.
TEST(CellExport, AgreesWithTheTextExportOnEveryRealFile) {
  constexpr char kSeparator = 0x7F;
  CallSettings settings;
  // Unquoted output leaves cell text without quotes or escapes, and without headings there is no
  // extra "A" piece that no cell accounts for.
  settings.flags = sheetmill::kFlagUnquoted | sheetmill::kFlagCustomSeparator |
                   sheetmill::kFlagNoHeadings;
  settings.separator = kSeparator;
  settings.encoding = "UTF-8";
  std::vector<std::filesystem::path> files = fixtures::RealLotusFiles({"wks", "wk1"});
  // With no files found the loop would check nothing and the test would pass.
  ASSERT_FALSE(files.empty());
  FilterRunner runner;
  for (const std::filesystem::path& file : files) {
    TextResult text = runner.textFile(file, settings);
    fixtures::CollectedCells cells = fixtures::CollectCells(
        GetCells, file, MakeOptions(settings), 0, MakeLocale(settings));
    // Compared with the other export's status and not with 0, so a file that one of them refuses
    // has to be refused by both in the same way.
    EXPECT_EQ(cells.status, text.status) << file;
    EXPECT_EQ(fixtures::PiecesOfEvents(cells.events, kSeparator),
              fixtures::PiecesOfText(text.text, kSeparator))
        << file;
  }
}

}  // namespace
}  // namespace tallyleaf_test
