/*
 * Checks how a filter call opens its files, ends, and remembers its caller's request. A call opens
 * the source, then the target with its sink, and finish closes the sequence: it hands the status
 * back unchanged and decides from the status, the written flag and the failed-target rule whether
 * the target survives. The later tests cover the request itself: where the text goes, what is
 * logged and which pages are accepted.
 */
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
  lotus::FailedTarget failedTarget;
  bool kept;
};

TEST(FilterCall, TheTargetIsKeptOnlyWhenSomethingWorthKeepingWasWritten) {
  fixtures::ScratchDir folder;
  fs::path source = folder.write("in.wk1", fixtures::AsBytes("source"));
  using enum lotus::FailedTarget;
  const Ending endings[] = {
      {0, true, kDeleted, true},
      {sheetmill::kStatusOutputBudgetReached, true, kDeleted, true},
      {0, false, kDeleted, false},
      {sheetmill::kStatusInvalidLotusFile, true, kDeleted, false},
      // A format that keeps what a failed call wrote still drops a target that got nothing.
      {sheetmill::kStatusCantWrite, true, kKept, true},
      {sheetmill::kStatusCantWrite, false, kKept, false},
  };
  for (const Ending& ending : endings) {
    // All endings share one path, so a call may find the target an earlier one kept. The third
    // ending, for instance, starts with the second's out.txt in place and must still leave no file
    // behind.
    fs::path target = folder.path("out.txt");
    FilterCall call{lotus::FileLines{}, ending.failedTarget};
    OutputSink sink;
    // The sink needs its buffer before openTarget ties it to the file and anything is written.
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
  // finish has to cope with a call that opened neither file and a sink that was never allocated.
  EXPECT_EQ(call.finish(sheetmill::kStatusSourceCantOpen, sink, false, kLines),
            sheetmill::kStatusSourceCantOpen);
}

}  // namespace

namespace {

TEST(CallSettings, ATextCallRemembersTheCallerAndWhereTheTextGoes) {
  ExtractOptions options{};
  options.flags = 0x12;
  LocaleInfo locale{};
  locale.localeCode = 0x411;
  const lotus::TextRequest toStream{"in.wk1", nullptr, 7, nullptr};
  lotus::CallSettings settings;
  // The options are kept by address as well as having their flags copied, so the caller's struct
  // must outlive the use of that pointer. A null target path means streaming, and the log then
  // names the source. 0x12 is 0x10 + 0x02, so bit 0x01 is not set.
  settings.rememberText(toStream, &options, &locale, nullptr);
  EXPECT_EQ(settings.options, &options);
  EXPECT_EQ(settings.flags, 0x12u);
  EXPECT_EQ(settings.localeCode, 0x411);
  EXPECT_EQ(settings.stream, 7);
  EXPECT_TRUE(settings.streaming);
  EXPECT_TRUE(settings.hasFlag(0x10));
  EXPECT_FALSE(settings.hasFlag(0x01));
  EXPECT_STREQ(toStream.logDocument(), "in.wk1");
  EXPECT_EQ(&toStream.lines(), &lotus::kTextCallLines);

  const lotus::TextRequest toFile{"in.wk1", "out.txt", 0, nullptr};
  // The same settings are used again: streaming has to be cleared here, not merely left unset.
  settings.rememberText(toFile, &options, &locale, nullptr);
  EXPECT_FALSE(settings.streaming);
  EXPECT_STREQ(toFile.logDocument(), "out.txt");
}

TEST(TextRequest, APageBeyondAnyDocumentIsRefusedBeforeReading) {
  struct Case {
    int page;
    int status;
  };
  const Case cases[] = {{-1, sheetmill::kStatusOtherError},
                        {0, 0},
                        {lotus::kMostPages, 0},
                        {lotus::kMostPages + 1, sheetmill::kStatusOtherError}};
  for (const Case& c : cases) {
    // The request stores the address of the page number, so this copy must live as long as the
    // request. A null address means that no page was asked for, which passes the check.
    int page = c.page;
    const lotus::TextRequest request{"in.wk1", nullptr, 0, &page};
    EXPECT_EQ(request.checkPage(), c.status) << c.page;
    EXPECT_EQ(&request.lines(), &lotus::kPageCallLines);
  }
  EXPECT_EQ(lotus::TextRequest({"in.wk1", nullptr, 0, nullptr}).checkPage(), 0);
}

}  // namespace
