// What the cell-export tests of both filters expect alike: the events of a walk as lines, the
// one cell of a single-cell document, and the calls refused before anything is read.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheetmill/cells.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/cell_events.h"

namespace fixtures {

// One line per event: "sheet 0 A", "cell 0 A 1,1 x", "note 2 C text", "text box 1 B ...",
// "print text 1 B ...".
inline std::vector<std::string> DescribeEvents(const std::vector<CollectedEvent>& events) {
  static const char* kNames[] = {"?", "sheet", "cell", "note", "text box", "print text"};
  std::vector<std::string> described;
  for (const CollectedEvent& e : events) {
    bool known = e.event >= sheetmill::kCellEventSheet && e.event <= sheetmill::kCellEventPrintText;
    std::string line = std::string(kNames[known ? e.event : 0]) + " " + std::to_string(e.sheet) +
                       " " + e.sheetName;
    if (e.event == sheetmill::kCellEventCell) {
      line += " " + std::to_string(e.row) + "," + std::to_string(e.column);
    }
    if (e.event != sheetmill::kCellEventSheet) line += " " + e.shown;
    described.push_back(line);
  }
  return described;
}

struct ExpectedCell {
  int kind;
  std::string shown;
  std::optional<std::string> text;
  double number;
  std::optional<std::string> exactNumber;
  int formatKind;
  int decimals;
};

inline void ExpectTheOnlyCellAtA1(const CollectedCells& cells, const ExpectedCell& expected,
                                  const std::string& what) {
  ASSERT_EQ(cells.status, 0) << what;
  std::vector<CollectedEvent> found = cells.only(sheetmill::kCellEventCell);
  ASSERT_EQ(found.size(), 1u) << what;
  const CollectedEvent& cell = found[0];
  EXPECT_EQ(cell.row, 0) << what;
  EXPECT_EQ(cell.column, 0) << what;
  EXPECT_EQ(cell.kind, expected.kind) << what;
  EXPECT_EQ(cell.shown, expected.shown) << what;
  EXPECT_EQ(cell.text, expected.text) << what;
  EXPECT_EQ(cell.number, expected.number) << what;
  EXPECT_EQ(cell.exactNumber, expected.exactNumber) << what;
  EXPECT_EQ(cell.formatKind, expected.formatKind) << what;
  EXPECT_EQ(cell.decimals, expected.decimals) << what;
}

// A source that cannot be opened, and a call without a callback.
inline void ExpectCallsRefused(GetCellsFn getCells, const ExtractOptions& options,
                               const LocaleInfo& locale) {
  auto ignore = [](const CellEvent*, void*) { return 0; };
  EXPECT_EQ(getCells("/nonexistent/document", &options, 0, &locale, ignore, nullptr),
            sheetmill::kStatusSourceCantOpen);
  EXPECT_EQ(getCells("/nonexistent/document", &options, 0, &locale, nullptr, nullptr),
            sheetmill::kStatusOtherError);
}

}  // namespace fixtures
