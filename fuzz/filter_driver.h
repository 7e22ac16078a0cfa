// One libFuzzer driver for every Lotus filter, given the filter's export table. The first eight
// bytes of an input choose the options (flags, encoding, locale, output budget, separator, the
// page); the rest is the document. Each input runs every export: the whole text to a file and
// to a stream, the page count, one page to a file and to a stream, the properties, and the cell
// walk of the document and of the page. Any status the filters do not define, a broken promise
// of a cell event or an unterminated property aborts the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill_fixtures/filter_exports_table.h"

namespace filter_fuzzing {

struct FuzzedFilter {
  const char* name;       // names the scratch files: "ledgerline"
  const char* extension;  // of the scratch source: ".wk4"
  fixtures::FilterExports exports;
  // Whether a page call leaves the page number as it was unless it only counted (Gridquill
  // answers every page call with the page count instead).
  bool pageCallKeepsPageNumber;
};

int RunEveryExport(const FuzzedFilter& filter, const uint8_t* data, size_t size);

}  // namespace filter_fuzzing

// A filter's whole fuzz target: FILTER_FUZZ_TARGET("ledgerline", ".wk4", true) in a file that
// links the filter.
#define FILTER_FUZZ_TARGET(name, extension, pageCallKeepsPageNumber)                     \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {              \
    static const filter_fuzzing::FuzzedFilter filter = {                                 \
        name, extension, fixtures::LinkedFilterExports(), pageCallKeepsPageNumber};      \
    return filter_fuzzing::RunEveryExport(filter, data, size);                           \
  }
