// Every allocation of a real conversion made to fail in turn: each run ends with "not enough
// memory" or succeeds, and none leaves a block behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "filter_runner.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"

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
