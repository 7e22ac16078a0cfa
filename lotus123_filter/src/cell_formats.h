// The cell format map of a ".123" worksheet. The file keeps no format with a numeric cell;
// instead two nested blocks describe formats as runs: a default per run of sheets, and a format
// per run of sheets, then columns, then rows. Lookups come in stream order, where the rows of a
// column only grow, so every column keeps a cursor into its row runs.
#pragma once

#include <cstdint>

namespace gridquill {

struct FilterContext;

// One run of sheets, columns or rows.
struct FormatRun {
  bool shared;           // the child list was attached by reference and belongs to another run
  uint32_t runLength;    // sheets, columns or rows covered
  int64_t cursorStart;   // first row of the cursor's run (column runs only)
  FormatRun* child;      // sheet and column runs: the first run of the next level
  uint32_t code;         // row runs and sheet defaults: the format code
  FormatRun* cursor;     // column runs: where the next row lookup starts
  FormatRun* next;       // the next run of the same level
  FormatRun* allocated;  // every run of a structure, for releasing each exactly once
};

// A structure of runs and the list of every run it allocated.
struct FormatRuns {
  FormatRun* first = nullptr;
  FormatRun* allocated = nullptr;
};

struct FormatMap {
  FormatRuns sheetDefaults;  // one run per run of sheets, each with a code
  FormatRuns cells;          // sheets -> columns -> rows
};

// Read on the record that opens a block, in the first pass. 0, 3002 for a run, code or
// reference at a level the block does not have, 12 when memory runs out, 3006 from the loop
// guard, or the read status (-1) when the stream ends inside the block.
int ReadSheetFormats(FilterContext& context);
int ReadCellFormats(FilterContext& context);

// The format code of the cell addressed by the current record; 0 when nothing covers it.
uint32_t LookupCellFormat(FilterContext& context);

void FreeFormatMap(FormatMap& map);

}  // namespace gridquill
