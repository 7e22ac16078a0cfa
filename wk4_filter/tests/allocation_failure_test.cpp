// Every allocation of a real conversion made to fail in turn: each run ends with "not enough
// memory" or succeeds, and none leaves a block behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "filter_runner.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/allocation_failure.h"
#include "sheetmill_fixtures/real_files.h"

namespace ledgerline_test {
namespace {

namespace fs = std::filesystem;

using fixtures::FailEachAllocation;

// One file that travels with the repository and a larger one from the wider collection.
class AllocationFailure : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (file.empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles({GetParam()});
  }
  fs::path file = fixtures::RealLotusFile(GetParam());
  FilterRunner runner;
};

TEST_P(AllocationFailure, TextExport) {
  FailEachAllocation([&] { return runner.textFile(file).status; });
}

TEST_P(AllocationFailure, PageExport) {
  FailEachAllocation([&] {
    int page = 1;
    return runner.pageFile(file, page).status;
  });
}

TEST_P(AllocationFailure, PropertyExport) {
  auto properties = std::make_unique<DocProperties>();
  FailEachAllocation([&] { return runner.propertiesFile(file, *properties); });
}

INSTANTIATE_TEST_SUITE_P(RealFiles, AllocationFailure,
                         ::testing::Values("wk4/sheetjs-CRLFR9.WK4",
                                           "wk4/opf-testLotus123-lotusftp.wk4"));

}  // namespace
}  // namespace ledgerline_test
