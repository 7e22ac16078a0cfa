// Tallyleaf's exports through the shared runner (sheetmill_fixtures/filter_runner.h).
#pragma once

#include "sheetmill_fixtures/filter_runner.h"

namespace tallyleaf_test {

using namespace fixtures::runner_terms;

// Writes its documents as "doc.wk1".
struct FilterRunner : fixtures::FilterRunner {
  FilterRunner() : fixtures::FilterRunner("doc.wk1") {}
};

}  // namespace tallyleaf_test
