// What the filters pay for converting output chunk by chunk: 10 MB of mixed Latin-1 text in
// chunks of 8 bytes to 2 KB, each through ConverterOpen, ConverterSetSource, ConverterRun and
// ConverterClose, against one ICU call converting the whole text at once.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <random>
#include <string>
#include <vector>

#include "sheetmill/commbase.h"

namespace {

constexpr size_t kTextSize = 10 << 20;

// Spreadsheet-like Latin-1 text: mostly ASCII words and numbers, accented letters here and there.
const std::string& MixedLatin1Text() {
  static const std::string text = [] {
    const char* words[] = {"Umsatz",
                           "caf\xE9",
                           "Gr\xFC\xDF"
                           "e",
                           "total",
                           "1994",
                           "12.50",
                           "r\xE9sum\xE9",
                           "Nordic",
                           "\xC5rhus",
                           "price",
                           "\"Q1\"",
                           "na\xEFve"};
    std::mt19937 random(42);
    std::string result;
    result.reserve(kTextSize + 32);
    while (result.size() < kTextSize) {
      result += words[random() % std::size(words)];
      result += (random() % 8 == 0) ? "\r\n" : ",";
    }
    result.resize(kTextSize);
    return result;
  }();
  return text;
}

std::vector<size_t> ChunkSizes(size_t largest) {
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> size(8, largest);
  std::vector<size_t> sizes;
  for (size_t total = 0; total < kTextSize;) {
    sizes.push_back(size(random));
    total += sizes.back();
  }
  return sizes;
}

void ConvertWholeTextWithIcu(benchmark::State& state) {
  const std::string& text = MixedLatin1Text();
  std::vector<char> output(text.size() * 2 + 16);
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        ucnv_convert("UTF-8", "ISO-8859-1", output.data(), static_cast<int32_t>(output.size()),
                     text.data(), static_cast<int32_t>(text.size()), &status);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ConvertChunkByChunk(benchmark::State& state) {
  const std::string& text = MixedLatin1Text();
  const std::vector<size_t> sizes = ChunkSizes(static_cast<size_t>(state.range(0)));
  std::vector<char> output(3082 * 2);
  ConverterSettings settings{};
  settings.enabled = settings.enabledToo = settings.outputForm = 1;
  SourceCharset source{};
  for (auto _ : state) {
    size_t offset = 0;
    for (size_t chunk : sizes) {
      chunk = std::min(chunk, text.size() - offset);
      ConverterJob job{};
      ConverterOpen(&job, &settings, "UTF-8");
      ConverterSetSource(&job, &source, "ISO-8859-1");
      job.input = text.data() + offset;
      job.inputLength = static_cast<uint32_t>(chunk);
      job.output = output.data();
      job.capacity = static_cast<uint32_t>(output.size());
      ConverterRun(&job);
      ConverterClose(&job);
      benchmark::DoNotOptimize(job.outputLength);
      offset += chunk;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(ConvertWholeTextWithIcu)->Unit(benchmark::kMillisecond);
// Chunks of 8 bytes to 2 KB, and the cell-sized chunks of 8 to 64 bytes most output consists of.
BENCHMARK(ConvertChunkByChunk)->Arg(2048)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
