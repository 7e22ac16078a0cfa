#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lotus_common/filter_call.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/filter_runner.h"

namespace {

namespace fs = std::filesystem;
using lotus::CallLines;
using lotus::FilterCall;
using lotus::OutputSink;

constexpr CallLines kLines{"start", "done"};

struct Ending {
  int status;
  bool written;
  bool kept;
};

TEST(FilterCall, TheTargetIsKeptOnlyWhenSomethingWorthKeepingWasWritten) {
  fixtures::ScratchDir folder;
  fs::path source = folder.write("in.wk1", fixtures::AsBytes("source"));
  const Ending endings[] = {
      {0, true, true},
      {sheetmill::kStatusOutputBudgetReached, true, true},
      {0, false, false},
      {sheetmill::kStatusInvalidLotusFile, true, false},
  };
  for (const Ending& ending : endings) {
    fs::path target = folder.path("out.txt");
    FilterCall call;
    OutputSink sink;
    ASSERT_TRUE(sink.allocate());
    ASSERT_EQ(call.openSource(source.c_str()), 0);
    ASSERT_EQ(call.openTarget(target.c_str(), sink), 0);
    if (ending.written) sink.write(reinterpret_cast<const uint8_t*>("text"), 4);
    EXPECT_EQ(call.finish(ending.status, sink, ending.written, kLines), ending.status);
    EXPECT_EQ(fs::exists(target), ending.kept) << ending.status << " " << ending.written;
    EXPECT_EQ(call.source(), nullptr);
  }
}

TEST(FilterCall, FilesThatCannotBeOpenedAreNamedByTheirStatus) {
  fixtures::ScratchDir folder;
  FilterCall call;
  OutputSink sink;
  EXPECT_EQ(call.openSource(folder.path("missing.wk1").c_str()),
            sheetmill::kStatusSourceCantOpen);
  EXPECT_EQ(call.openTarget(folder.path("no/such/folder/out.txt").c_str(), sink),
            sheetmill::kStatusTargetCantCreate);
  EXPECT_EQ(call.finish(sheetmill::kStatusSourceCantOpen, sink, false, kLines),
            sheetmill::kStatusSourceCantOpen);
}

}  // namespace
