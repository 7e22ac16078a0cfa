// Ledgerline's exports through the shared runner (sheetmill_fixtures/filter_runner.h).
#pragma once

#include "sheetmill_fixtures/filter_runner.h"
#include "sheetmill_fixtures/output_lines.h"

namespace ledgerline_test {

using namespace fixtures::runner_terms;
using fixtures::Lines;

// Writes its documents as "doc.wk4".
struct FilterRunner : fixtures::FilterRunner {
  FilterRunner() : fixtures::FilterRunner("doc.wk4") {}
};

}  // namespace ledgerline_test
