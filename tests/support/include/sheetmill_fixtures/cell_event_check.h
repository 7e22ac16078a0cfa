// The promises of every cell event, checked by the fuzz targets of the filters on whatever
// the walk delivers: the texts are read byte by byte so that a sanitizer sees any pointer
// that does not hold what the event says.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "sheetmill/cells.h"

namespace fixtures {

// What every cell event promises: a known type, a sheet, readable texts of the stated lengths.
// The walk stops itself after `stopAfter` events (0: never), to take the way out a caller takes.
struct CellWalkCheck {
  size_t events = 0;
  size_t stopAfter = 0;
};

inline void ReadAll(const char* text, size_t length) {
  volatile char last = 0;
  for (size_t i = 0; i < length; ++i)
    last = text[i];
  (void)last;
}

inline int CheckCellEvent(const CellEvent* event, void* context) {
  auto& check = *static_cast<CellWalkCheck*>(context);
  bool known =
      event->event >= sheetmill::kCellEventSheet && event->event <= sheetmill::kCellEventPrintText;
  // A sheet event displays nothing and may say so with a null text of length 0.
  bool shownMissing = !event->shown && (event->event != sheetmill::kCellEventSheet ||
                                        event->shownLength != 0);
  if (!known || event->sheet < 0 || !event->sheetName || shownMissing) std::abort();
  ReadAll(event->sheetName, std::strlen(event->sheetName));
  if (event->shown) ReadAll(event->shown, event->shownLength);
  if (event->text) ReadAll(event->text, event->textLength);
  if (event->exactNumber) ReadAll(event->exactNumber, std::strlen(event->exactNumber));
  return check.stopAfter > 0 && ++check.events >= check.stopAfter ? 1 : 0;
}

}  // namespace fixtures
