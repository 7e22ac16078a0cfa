// Inputs that once broke a decoder, each kept in tests/data beside a one-line note of its
// defect (<name>.txt). Every one goes through every export, and through the engine with one-byte
// read and write windows; they must simply come back, in good time.
#include <gtest/gtest.h>

#include <filesystem>

#include "pixelsieve/pixelsieve.h"
#include "support/corpus.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

TEST(Regression, EveryKeptCrasherRunsCleanThroughEveryExport) {
  const std::filesystem::path dir =
      std::filesystem::path(SHEETMILL_SOURCE_DIR) / "lzw_decoders" / "tests" / "data";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".bin") continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto note = entry.path();
    EXPECT_TRUE(std::filesystem::exists(note.replace_extension(".txt"))) << "note missing";
    const auto bytes = ReadFileBytes(entry.path());
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    void* out = nullptr;
    int size = 0;
    DecodePdfData2(data, length, &out, &size, 1);
    freeMem(&out);
    DecodeGifDataBuf(data, length, 97, 89, 1, &out, &size);
    freeMem(&out);
    std::vector<char> dst(97 * 89);
    DecodeGifData(dst.data(), entry.path().c_str(), 0, 97, 89, 1);
    for (const LzwDecoder& decoder : {LzwDecoder::ForPdf(1), LzwDecoder::ForPdf(0),
                                      LzwDecoder::ForGif(8), LzwDecoder::ForGif(2)}) {
      const std::vector<std::uint8_t> payload(bytes.begin() + (bytes.empty() ? 0 : 1), bytes.end());
      RunEngine(payload, decoder, 1, 1);
    }
    ++seen;
  }
  if (seen == 0) GTEST_SKIP() << "no kept crashers";
}

}  // namespace
}  // namespace pixelsieve::testing
