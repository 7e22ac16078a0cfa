// Every allocation of a real conversion made to fail in turn: each run ends with "not enough
// memory" or succeeds, and none leaves a block behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "filter_runner.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/real_files.h"

namespace ledgerline_test {
namespace {

namespace fs = std::filesystem;

template <typename Call>
void FailEachAllocation(Call call) {
  for (size_t n = 1;; ++n) {
    long before = CommbaseLiveBlocks();
    CommbaseFailAllocation(n);
    int status = call();
    bool reached = CommbaseAllocationCount() >= n;
    CommbaseFailAllocation(0);
    EXPECT_EQ(CommbaseLiveBlocks(), before) << "allocation " << n;
    if (!reached) {
      EXPECT_EQ(status, 0) << "no failure injected";
      return;
    }
    ASSERT_EQ(status, sheetmill::kStatusNoMemory) << "allocation " << n;
  }
}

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
