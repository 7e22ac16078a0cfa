// Real PDF LZW streams and encoder-made ones from the corpus: decoded from memory with the
// EarlyChange value in each name and compared byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include <regex>

#include "pixelsieve/pixelsieve.h"
#include "support/corpus.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

struct Stream {
  std::filesystem::path coded;
  std::filesystem::path decoded;
  int early_change;
};

std::vector<Stream> CorpusStreams(const std::filesystem::path& pdf_dir) {
  std::vector<Stream> streams;
  // The pattern has to match the whole name, so the ".decoded" companions are passed over. The
  // last group admits just 0 or 1, which means std::stoi below cannot fail.
  const std::regex named(R"((.*)\.ec([01])\.lzw)");
  for (const char* folder : {"streams", "raw-streams"}) {
    for (const auto& entry : std::filesystem::directory_iterator(pdf_dir / folder)) {
      std::smatch match;
      const std::string name = entry.path().filename().string();
      if (!std::regex_match(name, match, named)) continue;
      const auto decoded =
          entry.path().parent_path() / (match[1].str() + ".ec" + match[2].str() + ".decoded");
      streams.push_back({entry.path(), decoded, std::stoi(match[2].str())});
    }
  }
  return streams;
}

TEST(PdfCorpus, EveryStreamDecodesToItsExpectedBytes) {
  int compared = 0;
  for (const Stream& stream : CorpusStreams(CorpusDir() / "pdf-lzw")) {
    SCOPED_TRACE(stream.coded.filename().string());
    const auto coded = ReadFileBytes(stream.coded);
    const auto expected = ReadFileBytes(stream.decoded);
    void* out = nullptr;
    // Starts at a value no successful decode reports, so an empty stream must really write 0 to
    // match its empty expected file.
    int out_size = -1;
    const int returned =
        DecodePdfData2(reinterpret_cast<const char*>(coded.data()), static_cast<int>(coded.size()),
                       &out, &out_size, stream.early_change);
    // The return value counts coded bytes fetched, not bytes decoded, so it is bounded by the
    // coded size and checked apart from out_size.
    EXPECT_GT(returned, 0);
    EXPECT_LE(returned, static_cast<int>(coded.size()));
    ASSERT_EQ(out_size, static_cast<int>(expected.size()));
    // When nothing is decoded, out stays null, and memcmp must not be given a null pointer. The
    // freeMem call below accepts that null.
    if (out_size > 0) {
      EXPECT_EQ(0, std::memcmp(out, expected.data(), expected.size()));
    }
    freeMem(&out);
    // And through tiny read and write windows.
    const EngineResult windowed = RunEngine(coded, LzwDecoder::ForPdf(stream.early_change), 3, 5);
    EXPECT_EQ(windowed.output, expected);
    ++compared;
  }
  // Without this floor, a changed folder layout or naming scheme would leave the loop with nothing
  // to compare and the test would still pass.
  EXPECT_GE(compared, 28);
}

}  // namespace
}  // namespace pixelsieve::testing
