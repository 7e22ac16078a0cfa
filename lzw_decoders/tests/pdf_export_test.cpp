// DecodePdfData2 and freeMem: return values, what is handed out, and bad input.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pixelsieve/pixelsieve.h"
#include "support/lzw_encoder.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

// A non-null marker that is never dereferenced. It tells an out pointer the decoder left alone
// from one it set, even if it was set to null.
void* const kUnwritten = reinterpret_cast<void*>(0x1);

struct PdfResult {
  int returned;
  bool out_written;
  std::vector<std::uint8_t> output;
  int out_size;
};

// Runs one decode with marker values in both outputs, copies the result into a vector and releases
// the decoder's buffer, so callers own nothing that needs freeing.
PdfResult DecodePdf(const std::vector<std::uint8_t>& data, int early_change) {
  void* out = kUnwritten;
  int out_size = -7;
  const int returned = DecodePdfData2(reinterpret_cast<const char*>(data.data()),
                                      static_cast<int>(data.size()), &out, &out_size, early_change);
  PdfResult result{returned, out != kUnwritten, {}, out_size};
  // Copying and freeing depend on out having been written: the marker address is not an allocation
  // and must not reach freeMem. The copy comes first because freeMem gives up the buffer and nulls
  // the pointer.
  if (result.out_written) {
    const auto* bytes = static_cast<const std::uint8_t*>(out);
    result.output.assign(bytes, bytes + out_size);
    freeMem(&out);
    EXPECT_EQ(out, nullptr);
  }
  return result;
}

// Repeats a 12-character phrase whose letters move up by 0, 1 or 2, changing every 997 bytes. At i
// = 997 the phrase index is 1 and the shift 1, so 'o' becomes 'p'. The text compresses well yet
// keeps adding new strings to the table.
std::vector<std::uint8_t> Text(std::size_t length) {
  std::vector<std::uint8_t> text(length);
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<std::uint8_t>("lorem ipsum "[i % 12] + i / 997 % 3);
  return text;
}

// Pads a stream with bytes after its end code, as PDF streams often are.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> stream, std::size_t length) {
  // resize would also cut a longer stream, so length must be at least the stream's size; the
  // caller asserts that first.
  stream.resize(length, '\n');
  return stream;
}

TEST(PdfExport, ReturnsTheBytesFetchedIn512ByteRequests) {
  // Find text whose stream is under 100 bytes, then pad it to exactly 100 and to 2000.
  const auto text = Text(150);
  const auto stream = Encode(text, EncoderOptions::Pdf(true));
  ASSERT_LT(stream.size(), 100u);
  const PdfResult hundred = DecodePdf(Padded(stream, 100), 1);
  EXPECT_EQ(hundred.returned, 100);
  EXPECT_EQ(hundred.output, text);
  const PdfResult long_one = DecodePdf(Padded(stream, 2000), 1);
  // The end code lies within the first 100 bytes, so one request is enough. That request takes 512
  // of the 2000 bytes, and the result counts what was fetched, not where the end code stood. With
  // 100 bytes the same request gets just 100.
  EXPECT_EQ(long_one.returned, 512);
  EXPECT_EQ(long_one.output, text);
  EXPECT_EQ(long_one.out_size, static_cast<int>(text.size()));
}

// Three ways to produce no bytes: a clear followed by the end code, the end code alone, and a
// first code of 300, which names no entry yet. The returned count still covers the whole input.
TEST(PdfExport, NothingDecodedLeavesOutUnwritten) {
  for (const auto& data :
       {Encode({}, EncoderOptions::Pdf(true)), PackCodes({{257, 9}}, BitOrder::kMsbFirst),
        PackCodes({{300, 9}}, BitOrder::kMsbFirst)}) {
    const PdfResult result = DecodePdf(data, 1);
    EXPECT_FALSE(result.out_written);
    EXPECT_EQ(result.out_size, 0);
    EXPECT_EQ(result.returned, static_cast<int>(data.size()));
  }
}

TEST(PdfExport, BadCodeMidStreamKeepsWhatCameBefore) {
  CodeWriter writer(EncoderOptions::Pdf(true));
  writer.Clear();
  for (char c : std::string("abc"))
    writer.Data(static_cast<std::uint8_t>(c));
  // The three literals after the clear have added entries 258 and 259, so 260 is the highest code
  // acceptable here. The 'd' that follows must not appear in the output.
  writer.Data(400);  // beyond the next free code
  writer.Data('d');
  writer.End();
  const auto data = PackCodes(writer.codes(), BitOrder::kMsbFirst);
  const PdfResult result = DecodePdf(data, 1);
  EXPECT_EQ(result.output, Bytes("abc"));
  EXPECT_EQ(result.returned, static_cast<int>(data.size()));
}

TEST(PdfExport, StreamWithoutEndCodeKeepsEverything) {
  const auto text = Text(20000);
  EncoderOptions options = EncoderOptions::Pdf(false);
  // Decoding now ends by running out of input. The final byte has at most 7 padding bits, too few
  // to be taken for another code of 9 bits or more.
  options.end_code = false;
  const auto data = Encode(text, options);
  const PdfResult result = DecodePdf(data, 0);
  EXPECT_EQ(result.output, text);
  EXPECT_EQ(result.returned, static_cast<int>(data.size()));
}

TEST(PdfExport, AnyNonzeroEarlyChangeActsAsOne) {
  const auto text = Text(50000);
  const auto data = Encode(text, EncoderOptions::Pdf(true));
  for (int early : {1, 2, -1, 1000})
    EXPECT_EQ(DecodePdf(data, early).output, text) << early;
  // The two widening rules differ only once the table nears 512 entries, so this check needs a
  // text long enough to get there; a short one would decode alike under both.
  EXPECT_NE(DecodePdf(data, 0).output, text);
}

TEST(PdfExport, BadArguments) {
  void* out = kUnwritten;
  int size = -7;
  const char data[4] = {};
  EXPECT_EQ(DecodePdfData2(nullptr, 4, &out, &size, 1), -1);
  EXPECT_EQ(size, 0);
  // Restores the marker, otherwise the zero left by the previous call would satisfy the next
  // check.
  size = -7;
  EXPECT_EQ(DecodePdfData2(data, 0, &out, &size, 1), -1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(DecodePdfData2(data, -100, &out, &size, 1), -1);
  EXPECT_EQ(out, kUnwritten);
  EXPECT_EQ(DecodePdfData2(data, 4, nullptr, &size, 1), -1);
  EXPECT_EQ(DecodePdfData2(data, 4, &out, nullptr, 1), -1);
  EXPECT_EQ(out, kUnwritten);
}

TEST(PdfExport, CallsOnSeveralThreadsAreIndependent) {
  const auto text = Text(300000);
  std::vector<std::vector<std::uint8_t>> streams;
  for (int early : {0, 1})
    streams.push_back(Encode(text, EncoderOptions::Pdf(early != 0)));
  std::vector<std::thread> threads;
  std::atomic<int> matches{0};
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. The captures by reference stay
    // valid since all threads are joined before the function returns, and the streams are only
    // read. Four threads of five rounds give the 20 matches expected below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        if (DecodePdf(streams[t % 2], t % 2).output == text) ++matches;
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(matches, 20);
}

TEST(FreeMem, ReleasesOnceAndIgnoresNull) {
  void* p = nullptr;
  freeMem(&p);
  EXPECT_EQ(p, nullptr);
  freeMem(nullptr);
  const auto data = Encode(Bytes("release me"), EncoderOptions::Pdf(true));
  int size = 0;
  ASSERT_GT(DecodePdfData2(reinterpret_cast<const char*>(data.data()),
                           static_cast<int>(data.size()), &p, &size, 1),
            0);
  ASSERT_NE(p, nullptr);
  freeMem(&p);
  EXPECT_EQ(p, nullptr);
  // The first release nulled p, so this second call sees a null pointer and does not free the
  // buffer twice.
  freeMem(&p);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace pixelsieve::testing
