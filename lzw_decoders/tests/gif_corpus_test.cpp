// Real GIF files: every image of the manifest decoded by path and from memory and compared
// byte for byte with the expected indices; the damaged ones must not crash or overrun.
#include <gtest/gtest.h>

#include <cstring>

#include "pixelsieve/pixelsieve.h"
#include "support/corpus.h"
#include "support/lzw_encoder.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

constexpr std::uint8_t kUntouched = 0xA5;

// Its code stream holds a bad code after a complete image. Readers that stop at width * height
// never see it; these decoders read on to the end code, and a bad code anywhere means the
// destination is not written.
constexpr const char* kBadCodeAfterImage = "wuffs-artificial-pixel-data-too-much-bad-lzw.gif";

struct ManifestImage {
  std::string file;
  int offset, width, height, interlaced;
  std::string expected;         // path below gif/, or empty when decoders reject the image
  std::string expected_sha256;  // for images too big to store
};

std::vector<ManifestImage> Manifest(const std::filesystem::path& gif_dir) {
  std::vector<ManifestImage> images;
  for (auto& row : ReadCsv(gif_dir / "MANIFEST.csv")) {
    images.push_back({row["file"], std::stoi(row["lzw_offset"]), std::stoi(row["width"]),
                      std::stoi(row["height"]), std::stoi(row["interlaced"]),
                      row["expected"].rfind("expected/", 0) == 0 ? row["expected"] : "",
                      row["expected_sha256"]});
  }
  return images;
}

class GifCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CorpusDir() / "gif";
  }
  std::filesystem::path dir_;
};

std::string Describe(const ManifestImage& image) {
  return image.file + " @" + std::to_string(image.offset);
}

TEST_F(GifCorpus, EveryImageDecodesToTheExpectedIndicesByPathAndFromMemory) {
  int compared = 0;
  for (const ManifestImage& image : Manifest(dir_)) {
    if (image.expected.empty() && image.expected_sha256.empty()) continue;
    if (image.expected.empty() && image.file.rfind("derived-", 0) != 0) continue;
    SCOPED_TRACE(Describe(image));
    const std::size_t size = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> dst(size + 8, kUntouched);
    if (image.file == kBadCodeAfterImage) continue;
    const std::string path = (dir_ / image.file).string();
    const int by_path = DecodeGifData(reinterpret_cast<char*>(dst.data()), path.c_str(),
                                      image.offset, image.width, image.height, image.interlaced);
    EXPECT_EQ(dst[size], kUntouched);
    dst.resize(size);
    if (!image.expected.empty()) {
      EXPECT_EQ(dst, ReadFileBytes(dir_ / image.expected));
    } else {
      EXPECT_EQ(Sha256Hex(dst.data(), dst.size()), image.expected_sha256);
    }
    const auto file = ReadFileBytes(dir_ / image.file);
    void* out = nullptr;
    int out_size = 0;
    const int from_memory =
        DecodeGifDataBuf(reinterpret_cast<const char*>(file.data()) + image.offset,
                         static_cast<int>(file.size()) - image.offset, image.width, image.height,
                         image.interlaced, &out, &out_size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out_size, static_cast<int>(size));
    EXPECT_EQ(0, std::memcmp(out, dst.data(), size));
    freeMem(&out);
    EXPECT_EQ(from_memory, by_path - image.offset);
    EXPECT_GT(from_memory, 1);
    ++compared;
  }
  EXPECT_GE(compared, 40);
}

TEST_F(GifCorpus, DamagedImagesReturnWithoutOverrunning) {
  for (const ManifestImage& image : Manifest(dir_)) {
    if (!image.expected.empty() || image.file.rfind("derived-", 0) == 0) continue;
    SCOPED_TRACE(Describe(image));
    // Declared sizes reach 65535 x 1321: give the file decoder a destination only when small.
    const std::size_t size = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> dst(size <= (1u << 20) ? size + 8 : 0, kUntouched);
    const std::string path = (dir_ / image.file).string();
    const int returned =
        DecodeGifData(dst.empty() ? nullptr : reinterpret_cast<char*>(dst.data()), path.c_str(),
                      image.offset, image.width, image.height, image.interlaced);
    EXPECT_GE(returned, image.offset + 1);
    if (!dst.empty()) {
      EXPECT_EQ(dst[size], kUntouched);
    }
  }
}

TEST_F(GifCorpus, BadCodeAfterACompleteImageLeavesTheDestinationAlone) {
  const auto file = ReadFileBytes(dir_ / kBadCodeAfterImage);
  std::vector<std::uint8_t> dst(4, kUntouched);
  const std::string path = (dir_ / kBadCodeAfterImage).string();
  EXPECT_EQ(DecodeGifData(reinterpret_cast<char*>(dst.data()), path.c_str(), 35, 2, 2, 0),
            static_cast<int>(file.size()));
  EXPECT_EQ(dst, std::vector<std::uint8_t>(4, kUntouched));
}

TEST_F(GifCorpus, DeblockedCodeStreamsDecodeToTheirIndexFiles) {
  // Wuffs's .giflzw files hold the code-size byte and the codes without sub-block framing:
  // framed again here, they must decode to the .indexes beside them.
  const std::pair<const char*, const char*> twins[] = {
      {"wuffs-bricks-dither.indexes.giflzw", "wuffs-bricks-dither.indexes"},
      {"wuffs-bricks-gray.indexes.giflzw", "wuffs-bricks-gray.indexes"},
      {"wuffs-bricks-nodither.indexes.giflzw", "wuffs-bricks-nodither.indexes"},
      {"wuffs-pi.txt.giflzw", "wuffs-pi.txt"},
  };
  for (auto [coded_name, expected_name] : twins) {
    const auto coded = ReadFileBytes(dir_ / coded_name);
    const auto expected = ReadFileBytes(dir_ / expected_name);
    const auto framed = FrameSubBlocks(coded[0], {coded.data() + 1, coded.size() - 1});
    void* out = nullptr;
    int out_size = 0;
    DecodeGifDataBuf(reinterpret_cast<const char*>(framed.data()), static_cast<int>(framed.size()),
                     static_cast<int>(expected.size()), 1, 0, &out, &out_size);
    ASSERT_EQ(out_size, static_cast<int>(expected.size())) << coded_name;
    EXPECT_EQ(0, std::memcmp(out, expected.data(), expected.size())) << coded_name;
    freeMem(&out);
    // The engine alone, through tiny windows, gives the same bytes.
    for (int window : {1, 2, 7}) {
      const std::vector<std::uint8_t> codes(coded.begin() + 1, coded.end());
      const EngineResult result = RunEngine(codes, LzwDecoder::ForGif(coded[0]), window, window);
      EXPECT_EQ(result.output, expected) << coded_name << " window " << window;
    }
  }
}

}  // namespace
}  // namespace pixelsieve::testing
