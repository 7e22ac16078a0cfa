// How one cell of the cell walk is named and spelled in the data formats: its address, the
// names of its kind and format, and its stored value as text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sheetmill/cells.h"

namespace sheetmill::cli {

// "A1" for row 0, column 0; columns run A..Z, AA..ZZ, AAA... as far as the file goes.
std::string CellAddress(int row, int column);

// "number", "text", "formula", "error", "na"; "unknown" for a kind this program does not know.
std::string_view CellKindName(int kind);
// "general", "fixed", ..., "other"; "other" for a format kind this program does not know.
std::string_view FormatKindName(int formatKind);
// "cell", "note", "textBox", "printText"; empty for an event this program does not know.
std::string_view CellEventName(int event);

// The shortest decimal that reads back as the same double ("0.1", "1e+300"); "NaN", "inf" and
// "-inf" for the values no decimal holds.
std::string ShortestNumber(double value);
// The same written at `out`, which has room for kShortestNumberSize bytes; returns the length.
inline constexpr size_t kShortestNumberSize = 32;
size_t WriteShortestNumber(double value, char* out);

// A serial day number of the sheet (1 is 1900-01-01) as ISO 8601: "2024-03-05" for a whole
// day, "2024-03-05T13:45:00" with a time of day, "13:45:00" for a bare time (below 1) under a
// time format. Nothing for values no calendar date has: 60 (the 29th of February 1900 that the
// sheets count but the calendar never had), negative, non-finite or beyond 9999-12-31.
std::optional<std::string> IsoDateTime(double serial, bool timeFormat);
// The same written at `out`, which has room for kIsoDateTimeSize bytes; returns the length, 0
// for none.
inline constexpr size_t kIsoDateTimeSize = 48;
size_t WriteIsoDateTime(double serial, bool timeFormat, char* out);

// The stored value as a data file writes it: the text of a text, the shortest round-trip number
// (ISO 8601 under a date or time format), the displayed text of an error or NA.
std::string StoredText(const CellEvent& event);
// The same appended to `out`.
void AppendStoredText(const CellEvent& event, std::string& out);

}  // namespace sheetmill::cli
