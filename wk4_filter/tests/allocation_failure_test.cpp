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

namespace ledgerline_test {
namespace {

namespace fs = std::filesystem;

using fixtures::FailEachAllocation;
class AllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus file " << file;
  }
  fs::path file = fs::path(SHEETMILL_CORPUS_DIR) / "lotus/wk4/opf-testLotus123-lotusftp.wk4";
  FilterRunner runner;
};

TEST_F(AllocationFailure, TextExport) {
  FailEachAllocation([&] { return runner.textFile(file).status; });
}

TEST_F(AllocationFailure, PageExport) {
  FailEachAllocation([&] {
    int page = 1;
    return runner.pageFile(file, page).status;
  });
}

TEST_F(AllocationFailure, PropertyExport) {
  auto properties = std::make_unique<DocProperties>();
  FailEachAllocation([&] { return runner.propertiesFile(file, *properties); });
}

}  // namespace
}  // namespace ledgerline_test
