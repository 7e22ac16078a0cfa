// Decode throughput in MB of output per second, Pixelsieve beside giflib on the large GIFs of
// the corpus and beside MuPDF's LZW filter on the PDF streams, all in one run:
//   build/bench/pixelsieve_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pixelsieve/pixelsieve.h"

#ifdef PIXELSIEVE_BENCH_GIFLIB
#include <gif_lib.h>
#endif
#ifdef PIXELSIEVE_BENCH_MUPDF
extern "C" {
#include <mupdf/fitz.h>
}
#endif

namespace {

const std::filesystem::path kCorpus = SHEETMILL_TEST_DATA_DIR;

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct GifCase {
  const char* file;
  int offset, width, height, interlaced;
};

// The large single images of the corpus (offsets and sizes from gif/MANIFEST.csv).
const GifCase kGifs[] = {
    {"derived-big-harvesters-3x3-interlaced.gif", 791, 3495, 2577, 1},
    {"wuffs-harvesters.gif", 799, 1165, 859, 0},
    {"imagegif-note.gif", 969, 1080, 2160, 0},
    {"poi-nature1.gif", 799, 1024, 768, 0},
    {"wuffs-hibiscus.primitive.gif", 799, 312, 442, 0},
};

const char* const kPdfStreams[] = {
    "synthetic-text1M.ec1",     "synthetic-text1M.ec0", "synthetic-zeros1M.ec1",
    "synthetic-random256K.ec1", "qpdf-lzw1.ec1",        "qpdf-lzw2.ec0",
};

void SetThroughput(benchmark::State& state, std::size_t output_bytes, const GifCase* gif) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output_bytes));
  if (gif != nullptr) {
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(output_bytes) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
  }
}

void PixelsieveGif(benchmark::State& state, const GifCase* gif) {
  const auto file = ReadFile(kCorpus / "gif" / gif->file);
  if (file.empty()) return state.SkipWithError("corpus file missing");
  const char* data = reinterpret_cast<const char*>(file.data()) + gif->offset;
  const int length = static_cast<int>(file.size()) - gif->offset;
  for (auto _ : state) {
    void* out = nullptr;
    int size = 0;
    DecodeGifDataBuf(data, length, gif->width, gif->height, gif->interlaced, &out, &size);
    benchmark::DoNotOptimize(out);
    freeMem(&out);
  }
  SetThroughput(state, static_cast<std::size_t>(gif->width) * gif->height, gif);
}

void PixelsieveGifFromFile(benchmark::State& state, const GifCase* gif) {
  const std::string path = (kCorpus / "gif" / gif->file).string();
  std::vector<char> dst(static_cast<std::size_t>(gif->width) * gif->height);
  for (auto _ : state) {
    DecodeGifData(dst.data(), path.c_str(), gif->offset, gif->width, gif->height, gif->interlaced);
    benchmark::DoNotOptimize(dst.data());
  }
  SetThroughput(state, dst.size(), gif);
}

#ifdef PIXELSIEVE_BENCH_GIFLIB
struct MemoryReader {
  const unsigned char* data;
  std::size_t size, at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(count, reader->size - reader->at);
  std::memcpy(buffer, reader->data + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

// giflib's DGifSlurp allocates each image and places interlaced rows, as DecodeGifDataBuf does.
void GiflibSlurp(benchmark::State& state, const GifCase* gif) {
  const auto file = ReadFile(kCorpus / "gif" / gif->file);
  if (file.empty()) return state.SkipWithError("corpus file missing");
  for (auto _ : state) {
    MemoryReader reader{file.data(), file.size(), 0};
    int error = 0;
    GifFileType* decoder = DGifOpen(&reader, ReadFromMemory, &error);
    DGifSlurp(decoder);
    benchmark::DoNotOptimize(decoder->SavedImages);
    DGifCloseFile(decoder, &error);
  }
  SetThroughput(state, static_cast<std::size_t>(gif->width) * gif->height, gif);
}

// giflib line by line into the caller's buffer, placing interlaced rows, as DecodeGifData does.
void GiflibLines(benchmark::State& state, const GifCase* gif) {
  const auto file = ReadFile(kCorpus / "gif" / gif->file);
  if (file.empty()) return state.SkipWithError("corpus file missing");
  std::vector<GifByteType> image(static_cast<std::size_t>(gif->width) * gif->height);
  for (auto _ : state) {
    MemoryReader reader{file.data(), file.size(), 0};
    int error = 0;
    GifFileType* decoder = DGifOpen(&reader, ReadFromMemory, &error);
    GifRecordType record;
    while (DGifGetRecordType(decoder, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
      if (record == EXTENSION_RECORD_TYPE) {
        int code;
        GifByteType* extension;
        DGifGetExtension(decoder, &code, &extension);
        while (extension != nullptr)
          DGifGetExtensionNext(decoder, &extension);
        continue;
      }
      if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(decoder) != GIF_OK) break;
      const int width = decoder->Image.Width, height = decoder->Image.Height;
      static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < (decoder->Image.Interlace ? 4 : 1); ++pass) {
        const int start = decoder->Image.Interlace ? kStart[pass] : 0;
        const int step = decoder->Image.Interlace ? kStep[pass] : 1;
        for (int row = start; row < height; row += step) {
          DGifGetLine(decoder, image.data() + static_cast<std::size_t>(row) * width, width);
        }
      }
      break;
    }
    DGifCloseFile(decoder, &error);
    benchmark::DoNotOptimize(image.data());
  }
  SetThroughput(state, image.size(), gif);
}
#endif

struct PdfStream {
  std::vector<unsigned char> coded;
  std::size_t decoded_size;
  int early_change;
};

PdfStream LoadStream(const char* stem) {
  const auto dir = kCorpus / "pdf-lzw" / "raw-streams";
  const std::string name = stem;
  return {ReadFile(dir / (name + ".lzw")),
          static_cast<std::size_t>(std::filesystem::file_size(dir / (name + ".decoded"))),
          name.back() == '1' ? 1 : 0};
}

void PixelsievePdf(benchmark::State& state, const char* stem) {
  const PdfStream stream = LoadStream(stem);
  for (auto _ : state) {
    void* out = nullptr;
    int size = 0;
    DecodePdfData2(reinterpret_cast<const char*>(stream.coded.data()),
                   static_cast<int>(stream.coded.size()), &out, &size, stream.early_change);
    benchmark::DoNotOptimize(out);
    freeMem(&out);
  }
  SetThroughput(state, stream.decoded_size, nullptr);
}

#ifdef PIXELSIEVE_BENCH_MUPDF
void MupdfPdf(benchmark::State& state, const char* stem) {
  const PdfStream stream = LoadStream(stem);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
  fz_set_warning_callback(
      ctx, [](void*, const char*) {}, nullptr);
  for (auto _ : state) {
    fz_stream* memory = fz_open_memory(ctx, stream.coded.data(), stream.coded.size());
    fz_stream* lzw = fz_open_lzwd(ctx, memory, stream.early_change, 9, 0, 0);
    fz_buffer* decoded = fz_read_all(ctx, lzw, 64 * 1024);
    benchmark::DoNotOptimize(decoded);
    fz_drop_buffer(ctx, decoded);
    fz_drop_stream(ctx, lzw);
    fz_drop_stream(ctx, memory);
  }
  fz_drop_context(ctx);
  SetThroughput(state, stream.decoded_size, nullptr);
}
#endif

// Registers each case with every decoder next to each other, so one run shows the ratios.
int RegisterAll() {
  for (const GifCase& gif : kGifs) {
    const std::string name = std::string("gif/") + gif.file;
    benchmark::RegisterBenchmark((name + "/pixelsieve_buf").c_str(), PixelsieveGif, &gif);
    benchmark::RegisterBenchmark((name + "/pixelsieve_file").c_str(), PixelsieveGifFromFile, &gif);
#ifdef PIXELSIEVE_BENCH_GIFLIB
    benchmark::RegisterBenchmark((name + "/giflib_slurp").c_str(), GiflibSlurp, &gif);
    benchmark::RegisterBenchmark((name + "/giflib_lines").c_str(), GiflibLines, &gif);
#endif
  }
  for (const char* stem : kPdfStreams) {
    const std::string name = std::string("pdf/") + stem;
    benchmark::RegisterBenchmark((name + "/pixelsieve").c_str(), PixelsievePdf, stem);
#ifdef PIXELSIEVE_BENCH_MUPDF
    benchmark::RegisterBenchmark((name + "/mupdf").c_str(), MupdfPdf, stem);
#endif
  }
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
