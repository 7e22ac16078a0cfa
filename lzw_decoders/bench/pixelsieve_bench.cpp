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

// One GIF file and every image in it.
struct GifCase {
  std::string file;
  std::vector<GifImage> images;
  std::size_t pixels = 0;
};

// Skips the data sub-blocks starting at `at`; the position after the terminator, or the end.
std::size_t SkipSubBlocks(const std::vector<unsigned char>& gif, std::size_t at) {
  while (at < gif.size() && gif[at] != 0)
    at += 1 + gif[at];
  return std::min(at + 1, gif.size());
}

std::size_t ColourTableBytes(unsigned char packed) {
  return (packed & 0x80) != 0 ? 3u << ((packed & 7) + 1) : 0;
}

// Every image of a GIF file, found by walking its blocks. The manifest lists only some images
// of the longer animations, while giflib's slurp decodes them all: both decoders must be given
// the same images for their speeds to compare.
std::vector<GifImage> ImagesOf(const std::vector<unsigned char>& gif) {
  std::vector<GifImage> images;
  if (gif.size() < 13) return images;
  std::size_t at = 13 + ColourTableBytes(gif[10]);
  while (at < gif.size()) {
    const unsigned char kind = gif[at];
    if (kind == 0x21 && at + 2 <= gif.size()) {  // an extension: its label, then sub-blocks
      at = SkipSubBlocks(gif, at + 2);
    } else if (kind == 0x2C && at + 10 < gif.size()) {  // an image descriptor
      const auto word = [&](std::size_t i) { return gif[at + i] | gif[at + i + 1] << 8; };
      const unsigned char packed = gif[at + 9];
      const std::size_t data = at + 10 + ColourTableBytes(packed);
      if (data >= gif.size()) break;
      images.push_back({static_cast<int>(data), word(5), word(7), (packed & 0x40) != 0 ? 1 : 0});
      at = SkipSubBlocks(gif, data + 1);
    } else {
      break;  // the trailer, or bytes that are no block
    }
  }
  return images;
}

// The files of gif/MANIFEST.csv whose listed images giflib all decodes, each with every image
// in it (the slurp benchmark skips, saying so, a file giflib refuses after all).
std::vector<GifCase> GifCases() {
  std::vector<std::string> files, refused;
  for (auto& row : pixelsieve::testing::ReadCsv(kCorpus / "gif" / "MANIFEST.csv")) {
    if (row["giflib_status"] != "ok") refused.push_back(row["file"]);
    if (files.empty() || files.back() != row["file"]) files.push_back(row["file"]);
  }
  std::vector<GifCase> cases;
  for (const std::string& file : files) {
    if (std::find(refused.begin(), refused.end(), file) != refused.end()) continue;
    GifCase gif{file, ImagesOf(ReadFile(kCorpus / "gif" / file)), 0};
    for (const GifImage& image : gif.images)
      gif.pixels += static_cast<std::size_t>(image.width) * image.height;
    if (!gif.images.empty()) cases.push_back(std::move(gif));
  }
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
    benchmark::RegisterBenchmark((name + "/pixelsieve_buf").c_str(), PixelsieveGif, &gif);
    benchmark::RegisterBenchmark((name + "/pixelsieve_file").c_str(), PixelsieveGifFromFile, &gif);
#ifdef PIXELSIEVE_BENCH_GIFLIB
    benchmark::RegisterBenchmark((name + "/giflib_slurp").c_str(), GiflibSlurp, &gif);
    benchmark::RegisterBenchmark((name + "/giflib_lines").c_str(), GiflibLines, &gif);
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
