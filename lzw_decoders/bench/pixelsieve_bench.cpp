// Decode throughput in MB of output per second, Pixelsieve beside giflib on every GIF of the
// corpus whose images giflib decodes, and beside MuPDF's and qpdf's LZW filters on every PDF
// stream of the corpus, all in one run. Alternate the decoders and take medians:
//   build/bench/pixelsieve_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_format=json > runs.json
//   python3 lzw_decoders/bench/compare_peers.py runs.json
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pixelsieve/pixelsieve.h"
#include "support/corpus.h"

#ifdef PIXELSIEVE_BENCH_GIFLIB
#include <gif_lib.h>
#endif
#ifdef PIXELSIEVE_BENCH_MUPDF
extern "C" {
#include <mupdf/fitz.h>
}
#endif
#ifdef PIXELSIEVE_BENCH_QPDF
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#endif

namespace {

const std::filesystem::path kCorpus = SHEETMILL_TEST_DATA_DIR;

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct GifImage {
  int offset, width, height, interlaced;
};

// One GIF file and the images in it, every one of which giflib decodes.
struct GifCase {
  std::string file;
  std::vector<GifImage> images;
  std::size_t pixels = 0;
};

// The files of gif/MANIFEST.csv whose every image giflib decodes, with their images in order.
std::vector<GifCase> GifCases() {
  std::vector<GifCase> cases;
  std::vector<std::string> refused;
  for (auto& row : pixelsieve::testing::ReadCsv(kCorpus / "gif" / "MANIFEST.csv")) {
    if (row["giflib_status"] != "ok") refused.push_back(row["file"]);
    if (cases.empty() || cases.back().file != row["file"]) cases.push_back({row["file"], {}, 0});
    const GifImage image{std::stoi(row["lzw_offset"]), std::stoi(row["width"]),
                         std::stoi(row["height"]), std::stoi(row["interlaced"])};
    cases.back().images.push_back(image);
    cases.back().pixels += static_cast<std::size_t>(image.width) * image.height;
  }
  std::erase_if(cases, [&](const GifCase& gif) {
    return std::find(refused.begin(), refused.end(), gif.file) != refused.end();
  });
  return cases;
}

// Every PDF stream of the corpus that decodes to something: the raw streams and those taken
// from the PDF files, each by the path of its coded file without ".lzw".
std::vector<std::filesystem::path> PdfStreams() {
  std::vector<std::filesystem::path> stems;
  for (const char* folder : {"raw-streams", "streams"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "pdf-lzw" / folder)) {
      std::filesystem::path decoded = entry.path();
      if (decoded.extension() != ".decoded" || std::filesystem::file_size(decoded) == 0) continue;
      stems.push_back(decoded.replace_extension());
    }
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

void SetThroughput(benchmark::State& state, std::size_t output_bytes, const GifCase* gif) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output_bytes));
  if (gif != nullptr) {
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(output_bytes) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
  }
}

// Every image of the file from memory, each into a buffer of its own, as giflib's DGifSlurp.
void PixelsieveGif(benchmark::State& state, const GifCase* gif) {
  const auto file = ReadFile(kCorpus / "gif" / gif->file);
  if (file.empty()) return state.SkipWithError("corpus file missing");
  for (auto _ : state) {
    for (const GifImage& image : gif->images) {
      const char* data = reinterpret_cast<const char*>(file.data()) + image.offset;
      const int length = static_cast<int>(file.size()) - image.offset;
      void* out = nullptr;
      int size = 0;
      DecodeGifDataBuf(data, length, image.width, image.height, image.interlaced, &out, &size);
      benchmark::DoNotOptimize(out);
      freeMem(&out);
    }
  }
  SetThroughput(state, gif->pixels, gif);
}

// The first image, read from the file into the caller's buffer.
void PixelsieveGifFromFile(benchmark::State& state, const GifCase* gif) {
  const std::string path = (kCorpus / "gif" / gif->file).string();
  const GifImage& image = gif->images.front();
  std::vector<char> dst(static_cast<std::size_t>(image.width) * image.height);
  for (auto _ : state) {
    DecodeGifData(dst.data(), path.c_str(), image.offset, image.width, image.height,
                  image.interlaced);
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
    const bool whole = decoder != nullptr && DGifSlurp(decoder) == GIF_OK;
    benchmark::DoNotOptimize(whole);
    DGifCloseFile(decoder, &error);
    // A file giflib gives up on is no comparison.
    if (!whole) return state.SkipWithError("giflib refuses the file");
  }
  SetThroughput(state, gif->pixels, gif);
}

// giflib line by line from the file into the caller's buffer, placing interlaced rows, as
// DecodeGifData does: the first image.
void GiflibLines(benchmark::State& state, const GifCase* gif) {
  const std::string path = (kCorpus / "gif" / gif->file).string();
  const GifImage& first = gif->images.front();
  std::vector<GifByteType> image(static_cast<std::size_t>(first.width) * first.height);
  for (auto _ : state) {
    int error = 0;
    GifFileType* decoder = DGifOpenFileName(path.c_str(), &error);
    if (decoder == nullptr) return state.SkipWithError("giflib cannot open the file");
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

PdfStream LoadStream(const std::filesystem::path& stem) {
  const std::string name = stem.string();
  return {ReadFile(name + ".lzw"),
          static_cast<std::size_t>(std::filesystem::file_size(name + ".decoded")),
          name.back() == '1' ? 1 : 0};
}

void PixelsievePdf(benchmark::State& state, const std::filesystem::path* stem) {
  const PdfStream stream = LoadStream(*stem);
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
void MupdfPdf(benchmark::State& state, const std::filesystem::path* stem) {
  const PdfStream stream = LoadStream(*stem);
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

#ifdef PIXELSIEVE_BENCH_QPDF
// qpdf's LZW filter through its public interface: a stream object holding the coded bytes,
// decoded each time its data is asked for.
void QpdfPdf(benchmark::State& state, const std::filesystem::path* stem) {
  const PdfStream stream = LoadStream(*stem);
  QPDF pdf;
  pdf.emptyPDF();
  pdf.setSuppressWarnings(true);
  QPDFObjectHandle object = QPDFObjectHandle::newStream(&pdf);
  object.replaceStreamData(
      std::string(stream.coded.begin(), stream.coded.end()),
      QPDFObjectHandle::newName("/LZWDecode"),
      QPDFObjectHandle::parse("<< /EarlyChange " + std::to_string(stream.early_change) + " >>"));
  for (auto _ : state) {
    try {
      std::shared_ptr<Buffer> decoded = object.getStreamData(qpdf_dl_generalized);
      benchmark::DoNotOptimize(decoded->getBuffer());
    } catch (const std::exception& error) {
      return state.SkipWithError(error.what());
    }
  }
  SetThroughput(state, stream.decoded_size, nullptr);
}
#endif

// Registers each case with every decoder next to each other, so one run shows the ratios.
int RegisterAll() {
  static const std::vector<GifCase> gifs = GifCases();
  for (const GifCase& gif : gifs) {
    const std::string name = "gif/" + gif.file;
    const bool single = gif.images.size() == 1;
    benchmark::RegisterBenchmark((name + "/pixelsieve_buf").c_str(), PixelsieveGif, &gif);
    if (single) {
      benchmark::RegisterBenchmark((name + "/pixelsieve_file").c_str(), PixelsieveGifFromFile,
                                   &gif);
    }
#ifdef PIXELSIEVE_BENCH_GIFLIB
    benchmark::RegisterBenchmark((name + "/giflib_slurp").c_str(), GiflibSlurp, &gif);
    if (single) benchmark::RegisterBenchmark((name + "/giflib_lines").c_str(), GiflibLines, &gif);
#endif
  }
  static const std::vector<std::filesystem::path> streams = PdfStreams();
  for (const std::filesystem::path& stem : streams) {
    const std::string name =
        "pdf/" + stem.parent_path().filename().string() + "/" + stem.filename().string();
    benchmark::RegisterBenchmark((name + "/pixelsieve").c_str(), PixelsievePdf, &stem);
#ifdef PIXELSIEVE_BENCH_MUPDF
    benchmark::RegisterBenchmark((name + "/mupdf").c_str(), MupdfPdf, &stem);
#endif
#ifdef PIXELSIEVE_BENCH_QPDF
    benchmark::RegisterBenchmark((name + "/qpdf").c_str(), QpdfPdf, &stem);
#endif
  }
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
