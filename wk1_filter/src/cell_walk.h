// The cells of the worksheet in the order the text shows them: row by row, each row's cells
// from left to right. Programs write these files in either order (1-2-3 itself column by
// column), so a first pass finds the runs of cells that already ascend in that order, and the
// walk merges them, reading each run where it lies in the file; memory stays the same
// whatever the size of the file.
#pragma once

#include <cstdint>

#include "record_reader.h"

namespace tallyleaf {

struct FilterContext;

// Column-major files have a run per column, and a worksheet of these releases has 256
// columns; a file with more runs than this is walked in the order it stores its cells.
inline constexpr int kMostRuns = 1024;

// What the first pass over the records finds.
struct Survey {
  uint16_t version = 0;
  uint8_t globalFormat = 0xFF;  // the window's format: what cells in the default format show
  bool windowSeen = false;
  int runCount = 0;
  int64_t runStart[kMostRuns] = {};  // the offset of each run's first record
  int64_t streamEnd = 0;             // the offset of the EOF record
  bool inStreamOrder = false;        // too many runs
  bool worksheetRecordSeen = false;  // beside BOF and EOF
  bool foreignRecordSeen = false;    // a type no worksheet of these formats holds
};

// Reads every record once: the stream must open with a BOF record of a version this filter
// reads, hold no password and end with an EOF record. 0; 3002 for a stream that is not one,
// runs past the end of the file or holds records of which not one is a worksheet record; 3001 for a
// password-protected file; 12 when memory runs out.
int SurveyRecords(FilterContext& context);

class CellVisitor {
 public:
  virtual ~CellVisitor() = default;
  // The cell record in hand; a non-zero status ends the walk with it.
  virtual int onCell(const Record& record) = 0;
};

// Hands every cell record (integer, number, label, formula, formula string) to the visitor in
// row order; records of one cell keep their stored order. Needs the survey.
int WalkCells(FilterContext& context, CellVisitor& visitor);

}  // namespace tallyleaf
