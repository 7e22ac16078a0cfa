// The LZW engine in both bit orders: round trips through the test encoder, the exact points
// where codes widen, the KwKwK case, clear codes, a full table, decoding through tiny read and
// write windows, and strings copied only from output that is still there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "support/corpus.h"
#include "support/lzw_encoder.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

struct Flavour {
  const char* name;
  EncoderOptions encoder;
  LzwDecoder decoder;
};

std::vector<Flavour> Flavours() {
  std::vector<Flavour> flavours = {
      {"pdf_early1", EncoderOptions::Pdf(true), LzwDecoder::ForPdf(1)},
      {"pdf_early0", EncoderOptions::Pdf(false), LzwDecoder::ForPdf(0)},
  };
  for (int m : {2, 3, 5, 7, 8}) {
    flavours.push_back({"gif", EncoderOptions::Gif(m), LzwDecoder::ForGif(m)});
  }
  return flavours;
}

// Sample data whose bytes stay below 2^bits, in the shapes that stress LZW differently.
std::vector<std::vector<std::uint8_t>> SampleData(int bits) {
  const int mask = (1 << std::min(bits, 8)) - 1;
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(40000), text(60000), runs(30000, 0), pattern;
  for (auto& byte : noise)
    byte = static_cast<std::uint8_t>(random() & mask);
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<std::uint8_t>(((i * i / 7) % 13 + (i / 100) % 5) & mask);
  }
  for (int i = 0; i < 5000; ++i)
    pattern.push_back(static_cast<std::uint8_t>(i % 3 & mask));
  return {{}, {1}, noise, text, runs, pattern};
}

TEST(LzwRoundTrip, EveryFlavourDecodesWhatTheEncoderWrote) {
  for (const Flavour& flavour : Flavours()) {
    for (const auto& data : SampleData(flavour.encoder.min_code_size)) {
      for (int clear_every : {0, 300}) {
        for (bool end_code : {true, false}) {
          // Without data and end code, the padding bits of narrow codes read as a literal.
          if (data.empty() && !end_code) continue;
          EncoderOptions options = flavour.encoder;
          options.clear_every = clear_every;
          options.end_code = end_code;
          const EngineResult result = RunEngine(Encode(data, options), flavour.decoder);
          SCOPED_TRACE(::testing::Message()
                       << flavour.name << " m=" << options.min_code_size << " size=" << data.size()
                       << " clear_every=" << clear_every << " end=" << end_code);
          EXPECT_EQ(result.outcome, end_code ? RunOutcome::kEndCode : RunOutcome::kTruncated);
          EXPECT_EQ(result.output, data);
        }
      }
    }
  }
}

TEST(LzwRoundTrip, TinyReadAndWriteWindowsGiveTheSameOutput) {
  for (const Flavour& flavour : Flavours()) {
    const auto data = SampleData(flavour.encoder.min_code_size)[3];
    const auto packed = Encode(data, flavour.encoder);
    for (int input_chunk : {1, 2, 3, 5, 512}) {
      for (std::size_t window : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000},
                                 OutputBuffer::kNoWindowLimit}) {
        const EngineResult result = RunEngine(packed, flavour.decoder, input_chunk, window);
        ASSERT_EQ(result.outcome, RunOutcome::kEndCode) << flavour.name;
        ASSERT_EQ(result.output, data)
            << flavour.name << " in=" << input_chunk << " window=" << window;
      }
    }
  }
}

// Decodes `packed` feeding `chunk` input bytes a call, and gives every call the same fresh
// output storage, spoiling it after taking what was written: each call starts a new output span,
// so no string may be copied from output written by an earlier call.
std::vector<std::uint8_t> DecodeIntoReusedStorage(const std::vector<std::uint8_t>& packed,
                                                  const LzwDecoder& decoder, std::size_t chunk,
                                                  std::size_t room) {
  std::unique_ptr<LzwState> state = NewLzwState(decoder);
  std::vector<std::uint8_t> decoded, storage(room);
  std::size_t fed = 0;
  InputSpan in{packed.data(), packed.data()};
  for (;;) {
    OutputSpan out{storage.data(), storage.data() + storage.size()};
    const LzwStatus status = DecodeLzw(*state, in, out);
    decoded.insert(decoded.end(), storage.data(), out.next);
    std::fill(storage.begin(), storage.end(), std::uint8_t{0xEE});
    if (status == LzwStatus::kNeedsOutput) continue;
    if (status != LzwStatus::kNeedsInput || fed == packed.size()) break;
    const std::size_t next = std::min(chunk, packed.size() - fed);
    in = {packed.data() + fed, packed.data() + fed + next};
    fed += next;
  }
  return decoded;
}

TEST(LzwRoundTrip, StringsAreNotCopiedFromOutputOfEarlierSpans) {
  for (const Flavour& flavour : Flavours()) {
    for (const auto& data : SampleData(flavour.encoder.min_code_size)) {
      const auto packed = Encode(data, flavour.encoder);
      for (std::size_t chunk : {1, 7, 300}) {
        for (std::size_t room : {std::size_t{5}, data.size() + 1}) {
          EXPECT_EQ(DecodeIntoReusedStorage(packed, flavour.decoder, chunk, room), data)
              << flavour.name << " size=" << data.size() << " chunk=" << chunk << " room=" << room;
        }
      }
    }
  }
}

// Long runs make the longest strings, each copied from the one before it.
TEST(LzwRoundTrip, LongRunsThroughTinyWindowsGiveTheSameOutput) {
  for (const Flavour& flavour : Flavours()) {
    std::vector<std::uint8_t> data(300000, 0);
    std::fill(data.begin() + 100000, data.begin() + 200000, std::uint8_t{1});
    for (int clear_every : {0, 5000}) {
      EncoderOptions options = flavour.encoder;
      options.clear_every = clear_every;
      const auto packed = Encode(data, options);
      for (int input_chunk : {1, 3, 512}) {
        for (std::size_t window :
             {std::size_t{1}, std::size_t{4097}, OutputBuffer::kNoWindowLimit}) {
          const EngineResult result = RunEngine(packed, flavour.decoder, input_chunk, window);
          ASSERT_EQ(result.output, data) << flavour.name << " clear_every=" << clear_every
                                         << " in=" << input_chunk << " window=" << window;
        }
      }
    }
  }
}

// Literal codes 0, 1, 2, ... written with the widths given by explicit switch points, so that
// the decoder's widening is checked against numbers stated here rather than against the
// encoder's own rule. `to10` is the index (from 0, after the clear) of the first 10-bit code.
struct WidthSchedule {
  const char* name;
  LzwDecoder decoder;
  BitOrder order;
  int to10, to11, to12;
};

TEST(LzwWidths, CodesWidenAfterTheDocumentedTableEntries) {
  // GIF and PDF without early change widen once the table holds 512, 1024, 2048 entries
  // (after entries 511, 1023, 2047 are filled); PDF with early change one entry sooner.
  // The first code after a clear adds no entry, so code k fills entry 258 + k - 1.
  const WidthSchedule schedules[] = {
      {"gif m=8", LzwDecoder::ForGif(8), BitOrder::kLsbFirst, 255, 767, 1791},
      {"pdf early 0", LzwDecoder::ForPdf(0), BitOrder::kMsbFirst, 255, 767, 1791},
      {"pdf early 1", LzwDecoder::ForPdf(1), BitOrder::kMsbFirst, 254, 766, 1790},
  };
  for (const WidthSchedule& schedule : schedules) {
    std::vector<Code> codes = {{256, 9}};
    std::vector<std::uint8_t> expected;
    int width = 9;
    for (int k = 0; k < 3000; ++k) {
      if (k == schedule.to10 || k == schedule.to11 || k == schedule.to12) ++width;
      codes.push_back({static_cast<std::uint32_t>(k % 256), width});
      expected.push_back(static_cast<std::uint8_t>(k % 256));
    }
    codes.push_back({257, 12});
    const EngineResult result = RunEngine(PackCodes(codes, schedule.order), schedule.decoder);
    EXPECT_EQ(result.outcome, RunOutcome::kEndCode) << schedule.name;
    EXPECT_EQ(result.output, expected) << schedule.name;
  }
}

TEST(LzwWidths, EarlyChangeMustMatchTheEncoderOnceTheTableGrowsPast510) {
  const auto data = SampleData(8)[2];
  for (bool early : {false, true}) {
    const auto packed = Encode(data, EncoderOptions::Pdf(early));
    EXPECT_EQ(RunEngine(packed, LzwDecoder::ForPdf(early ? 1 : 0)).output, data);
    EXPECT_NE(RunEngine(packed, LzwDecoder::ForPdf(early ? 0 : 1)).output, data);
    EXPECT_EQ(RunEngine(packed, LzwDecoder::ForPdf(early ? 2 : 0)).output, data);
  }
}

// Explicit code sequences for GIF m=2 (clear 4, end 5, first free 6, 3-bit codes) and PDF.
struct CodeCase {
  const char* name;
  bool gif;
  std::vector<Code> codes;
  RunOutcome outcome;
  std::vector<std::uint8_t> output;
};

TEST(LzwCodes, ExplicitSequences) {
  const CodeCase cases[] = {
      {"kwkwk as the second code after a clear",
       true,
       {{4, 3}, {1, 3}, {6, 3}, {5, 3}},
       RunOutcome::kEndCode,
       {1, 1, 1}},
      {"kwkwk chained",
       true,
       {{4, 3}, {2, 3}, {6, 3}, {7, 3}, {5, 4}},
       RunOutcome::kEndCode,
       {2, 2, 2, 2, 2, 2}},
      {"clear mid-stream resets width and table",
       true,
       {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {4, 4}, {3, 3}, {6, 3}, {5, 3}},
       RunOutcome::kEndCode,
       {1, 2, 1, 2, 3, 3, 3}},
      {"first code after a clear at first free", true, {{4, 3}, {6, 3}}, RunOutcome::kBadCode, {}},
      {"code beyond next free", true, {{4, 3}, {1, 3}, {7, 3}}, RunOutcome::kBadCode, {1}},
      {"stream without a leading clear",
       true,
       {{3, 3}, {6, 3}, {5, 3}},
       RunOutcome::kEndCode,
       {3, 3, 3}},
      {"stream that stops mid-code", true, {{4, 3}, {1, 3}, {1, 2}}, RunOutcome::kTruncated, {1}},
      {"pdf kwkwk",
       false,
       {{256, 9}, {65, 9}, {258, 9}, {257, 9}},
       RunOutcome::kEndCode,
       {65, 65, 65}},
      {"pdf first code above 257", false, {{256, 9}, {258, 9}}, RunOutcome::kBadCode, {}},
      {"pdf bad code after output",
       false,
       {{256, 9}, {65, 9}, {66, 9}, {300, 9}},
       RunOutcome::kBadCode,
       {65, 66}},
  };
  for (const CodeCase& c : cases) {
    const LzwDecoder decoder = c.gif ? LzwDecoder::ForGif(2) : LzwDecoder::ForPdf(1);
    const BitOrder order = c.gif ? BitOrder::kLsbFirst : BitOrder::kMsbFirst;
    const EngineResult result = RunEngine(PackCodes(c.codes, order), decoder);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
  }
}

TEST(LzwCodes, GifCodeSizesAbove8HaveLiteralsBeyondTheByteValues) {
  // Every code below the clear code is a literal; from 256 on it stands for its low byte.
  for (int m : {9, 10, 11}) {
    const std::uint32_t clear = 1u << m;
    const int width = m + 1;
    std::vector<Code> codes = {{clear, width}};
    std::vector<std::uint8_t> expected;
    for (std::uint32_t code : {0u, 255u, 256u, 257u, clear - 1, 511u, 300u}) {
      codes.push_back({code, width});
      expected.push_back(static_cast<std::uint8_t>(code));
    }
    codes.push_back({clear + 1, width});
    const EngineResult result =
        RunEngine(PackCodes(codes, BitOrder::kLsbFirst), LzwDecoder::ForGif(m));
    EXPECT_EQ(result.outcome, RunOutcome::kEndCode) << "m=" << m;
    EXPECT_EQ(result.output, expected) << "m=" << m;
  }
}

TEST(LzwCodes, FullTableStopsPdfButGifCodesOnWithIt) {
  // Noise fills the table quickly; without a clear the encoder carries on with a full table.
  // GIF readers accept this "deferred clear"; for PDF only a clear or the end code may follow.
  const auto data = SampleData(8)[2];
  for (const Flavour& flavour : {Flavours()[0], Flavours()[1], Flavours()[6]}) {
    EncoderOptions options = flavour.encoder;
    options.clear_when_full = false;
    const EngineResult result = RunEngine(Encode(data, options), flavour.decoder);
    if (flavour.decoder.bit_order == BitOrder::kLsbFirst) {
      EXPECT_EQ(result.outcome, RunOutcome::kEndCode);
      EXPECT_EQ(result.output, data);
      continue;
    }
    EXPECT_EQ(result.outcome, RunOutcome::kBadCode) << flavour.name;
    ASSERT_LT(result.output.size(), data.size());
    EXPECT_TRUE(std::equal(result.output.begin(), result.output.end(), data.begin()));
    // The same data with a clear at the right moment decodes in full.
    EXPECT_EQ(RunEngine(Encode(data, flavour.encoder), flavour.decoder).output, data);
  }
}

TEST(LzwOutputLimit, BytesBeyondTheLimitAreDroppedButCodesStillChecked) {
  const auto data = SampleData(8)[3];
  const auto packed = Encode(data, EncoderOptions::Gif(8));
  const EngineResult limited =
      RunEngine(packed, LzwDecoder::ForGif(8), 512, OutputBuffer::kNoWindowLimit, 1001);
  EXPECT_EQ(limited.outcome, RunOutcome::kEndCode);
  EXPECT_EQ(limited.output, std::vector<std::uint8_t>(data.begin(), data.begin() + 1001));
  EXPECT_EQ(limited.bytes_read, static_cast<std::int64_t>(packed.size()));

  CodeWriter writer(EncoderOptions::Gif(8));
  writer.Clear();
  for (int i = 0; i < 300; ++i)
    writer.Data(1);
  writer.Data(1000);  // the table ends at 557
  const EngineResult bad = RunEngine(PackCodes(writer.codes(), BitOrder::kLsbFirst),
                                     LzwDecoder::ForGif(8), 512, OutputBuffer::kNoWindowLimit, 10);
  EXPECT_EQ(bad.outcome, RunOutcome::kBadCode);
  EXPECT_EQ(bad.output, std::vector<std::uint8_t>(10, 1));
}

TEST(LzwEncoder, MatchesTheIndependentEncoderOfTheCorpus) {
  // Streams in the corpus made by another small encoder: identical bytes show that the test
  // encoder follows the same conventions (a leading clear, a clear when the table is full).
  const std::filesystem::path corpus = CorpusDir();
  const std::filesystem::path dir = corpus / "pdf-lzw" / "raw-streams";
  for (const char* name : {"synthetic-kwkwk", "synthetic-text1M", "synthetic-zeros1M",
                           "synthetic-random256K", "synthetic-one-byte", "synthetic-empty"}) {
    for (int early : {0, 1}) {
      const std::string stem = std::string(name) + ".ec" + std::to_string(early);
      const auto decoded = ReadFileBytes(dir / (stem + ".decoded"));
      EXPECT_EQ(Encode(decoded, EncoderOptions::Pdf(early != 0)),
                ReadFileBytes(dir / (stem + ".lzw")))
          << stem;
    }
  }
}

}  // namespace
}  // namespace pixelsieve::testing
