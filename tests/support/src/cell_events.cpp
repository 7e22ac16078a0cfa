/*
 * Gathers the events a cell-reading function reports through its callback, and cuts shown text
 * into pieces for comparison. CollectCells() passes Collect() a Collector on its own stack, which
 * is valid for that one call; each event is copied into strings the result owns.
 */
#include "sheetmill_fixtures/cell_events.h"

namespace fixtures {
namespace {

struct Collector {
  CollectedCells* cells;
  size_t stopAfter;
};

// Keeps a null text (nullopt) apart from an empty one; Collect() gives shown no such distinction,
// so there null becomes empty.
std::optional<std::string> Copy(const char* text, size_t length) {
  if (!text) return std::nullopt;
  return std::string(text, length);
}

int Collect(const CellEvent* event, void* context) {
  auto& collector = *static_cast<Collector*>(context);
  CollectedEvent copy;
  copy.event = event->event;
  copy.sheet = event->sheet;
  copy.sheetName = event->sheetName ? event->sheetName : "";
  copy.row = event->row;
  copy.column = event->column;
  copy.kind = event->kind;
  copy.formatKind = event->formatKind;
  copy.decimals = event->decimals;
  copy.number = event->number;
  if (event->exactNumber) copy.exactNumber = event->exactNumber;
  copy.text = Copy(event->text, event->textLength);
  copy.shown = event->shown ? std::string(event->shown, event->shownLength) : std::string();
  collector.cells->events.push_back(std::move(copy));
  // Gives 1 once stopAfter events are held; a stopAfter of 0 means no limit, and the result stays
  // 0.
  return collector.stopAfter > 0 && collector.cells->events.size() >= collector.stopAfter;
}

// Empty pieces are dropped, so "\r\n" acts as one break and "a,,b" with a comma gives "a" and "b".
// The last flush ends the piece, so text from two events never joins.
void AddPieces(const std::string& text, char separator, std::vector<std::string>& pieces) {
  std::string piece;
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == separator) {
      flush();
    } else {
      piece += c;
    }
  }
  flush();
}

}  // namespace

std::vector<CollectedEvent> CollectedCells::only(int event) const {
  std::vector<CollectedEvent> chosen;
  for (const CollectedEvent& e : events) {
    if (e.event == event) chosen.push_back(e);
  }
  return chosen;
}

CollectedCells CollectCells(GetCellsFn getCells, const std::filesystem::path& source,
                            const ExtractOptions& options, int page, const LocaleInfo& locale,
                            size_t stopAfter) {
  CollectedCells cells;
  Collector collector{&cells, stopAfter};
  cells.status = getCells(source.string().c_str(), &options, page, &locale, Collect, &collector);
  return cells;
}

std::vector<std::string> PiecesOfText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  AddPieces(text, separator, pieces);
  return pieces;
}

std::vector<std::string> PiecesOfEvents(const std::vector<CollectedEvent>& events, char separator) {
  std::vector<std::string> pieces;
  for (const CollectedEvent& event : events) {
    if (event.event != sheetmill::kCellEventSheet) AddPieces(event.shown, separator, pieces);
  }
  return pieces;
}

}  // namespace fixtures
