// Runs a filter's cell export and keeps a copy of every event it delivered (the event's own
// pointers live only during the callback), and cuts both the events and a text export into the
// pieces of text they show, for tests that check one against the other.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sheetmill/cells.h"
#include "sheetmill/records.h"

namespace fixtures {

struct CollectedEvent {
  int event = 0;
  int sheet = -1;
  std::string sheetName;
  int row = -1;
  int column = -1;
  int kind = 0;
  int formatKind = 0;
  int decimals = -1;
  double number = 0;
  std::optional<std::string> exactNumber;
  std::optional<std::string> text;
  std::string shown;
};

struct CollectedCells {
  int status = -1;
  std::vector<CollectedEvent> events;
  // Only the events of one type.
  std::vector<CollectedEvent> only(int event) const;
};

// `stopAfter` > 0: the callback asks to stop on that event (counted from 1).
CollectedCells CollectCells(GetCellsFn getCells, const std::filesystem::path& source,
                            const ExtractOptions& options, int page, const LocaleInfo& locale,
                            size_t stopAfter = 0);

// The non-empty pieces of a text export, cut at line breaks and at the separator.
std::vector<std::string> PiecesOfText(const std::string& text, char separator);
// The same pieces from the displayed texts of the cell and note events, in order.
std::vector<std::string> PiecesOfEvents(const std::vector<CollectedEvent>& events, char separator);

}  // namespace fixtures
