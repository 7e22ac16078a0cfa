// The gathered output: what reaches the stream, when, and within the budget.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lotus_common/output_sink.h"
#include "sheetmill/hostlayer.h"
#include "sheetmill/status.h"

namespace lotus {
namespace {

// Stands in for a stream that takes everything: it returns the full length as the count accepted.
// The context is the string given at registration, so that string must live as long as the stream
// is registered.
int Collect(void* context, const void* bytes, uint32_t length) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
  return int(length);
}

int Refuse(void*, const void*, uint32_t) {
  return -1;
}

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(OutputSink, GathersUntilFlushedAndPassesLargeWritesThrough) {
  std::string received;
  int stream = StreamRegisterCallback(Collect, &received);
  OutputSink sink;
  ASSERT_TRUE(sink.allocate());
  sink.toStream(stream);
  EXPECT_EQ(sink.write(Bytes("abc"), 3), sheetmill::kStatusOk);
  EXPECT_EQ(received, "");
  // One byte more than the gather size cannot be held back, so it goes out without a flush. The
  // three bytes already gathered must leave first, or the output would be out of order.
  std::string large(OutputSink::kGatherSize + 1, 'x');
  EXPECT_EQ(sink.write(Bytes(large), large.size()), sheetmill::kStatusOk);
  EXPECT_EQ(received, "abc" + large);
  EXPECT_EQ(sink.write(Bytes("z"), 1), sheetmill::kStatusOk);
  EXPECT_EQ(sink.flush(), sheetmill::kStatusOk);
  EXPECT_EQ(received, "abc" + large + "z");
  StreamUnregister(stream);
}

TEST(OutputSink, ARefusedWriteIsReportedByTheFlushThatMetIt) {
  int stream = StreamRegisterCallback(Refuse, nullptr);
  OutputSink sink;
  ASSERT_TRUE(sink.allocate());
  sink.toStream(stream);
  // Succeeds although the stream refuses everything, because three bytes are only gathered and the
  // callback has not run yet.
  EXPECT_EQ(sink.write(Bytes("abc"), 3), sheetmill::kStatusOk);
  EXPECT_EQ(sink.flush(), sheetmill::kStatusCantWrite);
  StreamUnregister(stream);
}

TEST(OutputSink, TheBudgetCutsAndSaysSo) {
  std::string received;
  int stream = StreamRegisterCallback(Collect, &received);
  ExtractOptions options{};
  std::strcpy(options.encodingName, "UTF-8");
  options.flags = sheetmill::kFlagOutputBudget;
  options.outputBudget = 5;
  OutputSink sink;
  ASSERT_TRUE(sink.allocate());
  sink.toStream(stream);
  sink.limitTo(&options);
  EXPECT_EQ(sink.writeWithinBudget(Bytes("abc"), 3), sheetmill::kStatusOk);
  // The budget counts bytes: "abc" used 3 of 5, and the first two-byte character brings the total
  // to exactly 5.
  EXPECT_EQ(sink.writeWithinBudget(Bytes("\xC3\xA9\xC3\xA9"), 4),
            sheetmill::kStatusOutputBudgetReached);  // one é fits, the next would be cut
  EXPECT_EQ(sink.writeWithinBudget(Bytes("d"), 1), sheetmill::kStatusOutputBudgetReached);
  // A spent budget is not a write failure: the flush succeeds and delivers the five bytes kept,
  // without the "d".
  EXPECT_EQ(sink.flush(), sheetmill::kStatusOk);
  EXPECT_EQ(received, "abc\xC3\xA9");
  StreamUnregister(stream);
}

}  // namespace
}  // namespace lotus
