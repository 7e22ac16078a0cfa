// DecodeGifData and DecodeGifDataBuf on encoder-built image data: bytes-read counts, delivery
// rules, interlace order, and the failures the exports must survive.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "pixelsieve/pixelsieve.h"
#include "support/corpus.h"
#include "support/lzw_encoder.h"
#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

// Differs from the zeros that stand for undecoded pixels, so a byte left alone can be told from
// one that was cleared.
constexpr std::uint8_t kUntouched = 0xEE;

// Pixel indices below 2^bits in a pattern that LZW compresses moderately.
std::vector<std::uint8_t> Pixels(std::size_t count, int bits) {
  std::vector<std::uint8_t> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The mask keeps each value below 2^bits, as the literals require: with bits = 2, i = 20 gives
    // (6 + 6) & 3 = 0.
    pixels[i] = static_cast<std::uint8_t>((i / 3 + i % 7) & ((1 << bits) - 1));
  }
  return pixels;
}

std::vector<std::uint8_t> GifData(const std::vector<std::uint8_t>& pixels, int m,
                                  EncoderOptions options, int block_size = 255) {
  // The bit order and code size are overwritten here so that the options cannot disagree with the
  // size byte that FrameSubBlocks puts in front of the codes.
  options.bit_order = BitOrder::kLsbFirst;
  options.min_code_size = m;
  return FrameSubBlocks(static_cast<std::uint8_t>(m), Encode(pixels, options), block_size);
}

std::vector<std::uint8_t> GifData(const std::vector<std::uint8_t>& pixels, int m) {
  return GifData(pixels, m, EncoderOptions::Gif(m));
}

// The data written into a file after `prefix` filler bytes, so that the offset matters.
class GifFile {
 public:
  GifFile(const std::vector<std::uint8_t>& data, std::size_t prefix = 13) : offset_(prefix) {
    // Numbering gives each file of this process its own name, so two GifFile objects alive
    // together do not share one.
    static int counter = 0;
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("pixelsieve-gif-" + std::to_string(counter++) + ".bin");
    // The filler 0x47 is 71, above the largest minimum code size of 11, so a decoder that ignored
    // a nonzero offset would reject the data instead of decoding it by luck.
    std::vector<std::uint8_t> bytes(prefix, 0x47);
    bytes.insert(bytes.end(), data.begin(), data.end());
    WriteFileBytes(path_, bytes);
  }
  ~GifFile() { std::filesystem::remove(path_); }
  const char* path() const { return path_.c_str(); }
  int offset() const { return static_cast<int>(offset_); }

 private:
  std::filesystem::path path_;
  std::size_t offset_;
};

// What one in-memory call left behind. out_written is false when the call never stored to its out
// pointer, and out_size then shows whether the size was left at its starting value too.
struct BufResult {
  int returned;
  std::vector<std::uint8_t> image;
  bool out_written;
  int out_size;
};

BufResult DecodeBuf(const std::vector<std::uint8_t>& data, int width, int height, int interlaced) {
  // An address that no allocation returns marks the pointer as not yet set, which a null could not
  // do, since null is itself a result the export may store.
  void* out = reinterpret_cast<void*>(0x1);
  int out_size = -7;
  const int returned =
      DecodeGifDataBuf(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()),
                       width, height, interlaced, &out, &out_size);
  BufResult result{returned, {}, out != reinterpret_cast<void*>(0x1), out_size};
  if (result.out_written && out != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(out);
    // A negative size would make the end of the range lie before its beginning, so it counts as
    // zero here; the raw value stays in the result for the test to check.
    result.image.assign(bytes, bytes + std::max(out_size, 0));
    freeMem(&out);
  }
  return result;
}

// Destination bigger than the image, so that writes past width * height would show.
std::vector<std::uint8_t> DecodeFile(const GifFile& file, int width, int height, int interlaced,
                                     int* returned, std::size_t slack = 16) {
  // Widening width before the multiplication makes the product a size_t instead of an int. The
  // slack bytes start as kUntouched and must still be so after the call.
  std::vector<std::uint8_t> dst(static_cast<std::size_t>(width) * height + slack, kUntouched);
  *returned = DecodeGifData(reinterpret_cast<char*>(dst.data()), file.path(), file.offset(), width,
                            height, interlaced);
  return dst;
}

TEST(GifExports, DecodeByPathAndFromMemoryAlike) {
  for (int m : {2, 4, 8}) {
    const auto pixels = Pixels(64 * 50, m);
    const auto data = GifData(pixels, m);
    GifFile file(data);
    int returned = 0;
    const auto dst = DecodeFile(file, 64, 50, 0, &returned);
    EXPECT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + pixels.size()), pixels);
    EXPECT_EQ(dst.back(), kUntouched);
    // By path the result is a position in the file, offset included; from memory it counts from
    // the start of the buffer. Both stop at the end of the framed data.
    EXPECT_EQ(returned, file.offset() + static_cast<int>(data.size()));
    const BufResult buf = DecodeBuf(data, 64, 50, 0);
    EXPECT_EQ(buf.image, pixels);
    EXPECT_EQ(buf.returned, static_cast<int>(data.size()));
  }
}

TEST(GifExports, FilesReadAlikeWhereverTheDataStands) {
  // Offsets reached by reading past the bytes before them and by seeking, either side of the
  // boundary between the two, and data spanning several of the file reader's blocks.
  const auto large = Pixels(300 * 400, 8);
  const auto small = Pixels(64 * 50, 4);
  struct Case {
    const std::vector<std::uint8_t>* pixels;
    int width, height, m;
  };
  for (const Case& c : {Case{&small, 64, 50, 4}, Case{&large, 300, 400, 8}}) {
    const auto data = GifData(*c.pixels, c.m);
    // The small image is 3,200 pixels and the large one 120,000, and each is tried behind every
    // prefix. The values 4095, 4096 and 4097 sit around one boundary, while 0 puts the data at the
    // very start of the file.
    for (std::size_t prefix : {0, 1, 4095, 4096, 4097, 40000, 70000}) {
      GifFile file(data, prefix);
      int returned = 0;
      const auto dst = DecodeFile(file, c.width, c.height, 0, &returned);
      ASSERT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + c.pixels->size()), *c.pixels)
          << "prefix " << prefix << " data " << data.size();
      EXPECT_EQ(returned, file.offset() + static_cast<int>(data.size())) << prefix;
    }
  }
}

TEST(GifExports, OffsetsAtOrBeyondTheEndOfTheFileReadNothing) {
  const auto data = GifData(Pixels(100, 8), 8);
  for (std::size_t prefix : {0, 100, 5000}) {
    GifFile file(data, prefix);
    const int end = file.offset() + static_cast<int>(data.size());
    // The offset comes back unchanged, without even the one byte that a rejected code size costs,
    // because there is no code-size byte to read at these places.
    for (int offset : {end, end + 1, end + 4000, end + 100000}) {
      std::vector<char> dst(100, static_cast<char>(kUntouched));
      EXPECT_EQ(DecodeGifData(dst.data(), file.path(), offset, 10, 10, 0), offset);
      EXPECT_TRUE(std::all_of(dst.begin(), dst.end(),
                              [](char b) { return b == static_cast<char>(kUntouched); }));
    }
  }
}

TEST(GifExports, BytesReadCountsTheLengthByteAfterTheTerminator) {
  // Find pixels whose code stream is exactly 20 bytes: one sub-block holds it all.
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> packed;
  // Adding one pixel at a time lets the packed size creep up to 20. The assertion inside ends the
  // test if the size steps over 20, where the loop condition alone would go on forever.
  for (std::size_t n = 1; packed.size() != 20; ++n) {
    pixels = Pixels(n, 2);
    packed = Encode(pixels, EncoderOptions::Gif(2));
    ASSERT_LT(packed.size(), 21u);
  }
  auto data = FrameSubBlocks(2, packed);
  // One code-size byte, one length byte, 20 bytes of codes and the zero terminator make 23.
  ASSERT_EQ(data.size(), 23u);
  EXPECT_EQ(DecodeBuf(data, static_cast<int>(pixels.size()), 1, 0).returned, 23);
  data.push_back(0x3B);  // read as the length of a following sub-block
  EXPECT_EQ(DecodeBuf(data, static_cast<int>(pixels.size()), 1, 0).returned, 24);
}

TEST(GifExports, InterlacedRowsLandInPassOrder) {
  // Row j of the data is filled with j; ten rows arrive as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  const int width = 3, height = 10;
  std::vector<std::uint8_t> pixels;
  for (int j = 0; j < height; ++j)
    pixels.insert(pixels.end(), width, static_cast<std::uint8_t>(j));
  const BufResult result = DecodeBuf(GifData(pixels, 4), width, height, 1);
  // The inverse of the arrival order: row 8 arrives second, so it holds source row 1, and row 1
  // arrives sixth, so it holds source row 5.
  const int source_of_row[height] = {0, 5, 3, 6, 2, 7, 4, 8, 1, 9};
  ASSERT_EQ(result.image.size(), pixels.size());
  for (int row = 0; row < height; ++row) {
    EXPECT_EQ(result.image[row * width], source_of_row[row]) << "row " << row;
  }
}

TEST(GifExports, ShortInterlacedDataWritesOnlyRowsItCovers) {
  // 45 of 100 bytes: source rows 0..3 are whole. Row 0 <- 0; row 8 and row 4 lie beyond 45
  // bytes; row 2 <- source 3. Within 45 bytes the rest is zero; beyond it dst is untouched.
  std::vector<std::uint8_t> pixels;
  for (int j = 0; j < 5; ++j)
    pixels.insert(pixels.end(), 10, static_cast<std::uint8_t>(j + 1));
  // Source row 4 is cut in half here. The values run from 1 to 5 so that a copied row cannot be
  // mistaken for the zero fill.
  pixels.resize(45);
  GifFile file(GifData(pixels, 4));
  int returned = 0;
  const auto dst = DecodeFile(file, 10, 10, 1, &returned);
  for (int i = 0; i < 116; ++i) {
    // Later conditions override earlier ones. Bytes 40 to 44 stay zero although source row 2
    // belongs to row 4: that row spans bytes 40 to 49 and so crosses the 45-byte end, and it is
    // not copied even in part.
    std::uint8_t expected = 0;
    if (i < 10) expected = 1;
    if (i >= 20 && i < 30) expected = 4;
    if (i >= 45) expected = kUntouched;
    ASSERT_EQ(dst[i], expected) << "byte " << i;
  }
}

TEST(GifExports, DataLongerThanTheImageFillsOnlyTheImage) {
  const auto pixels = Pixels(500, 8);
  GifFile file(GifData(pixels, 8));
  int returned = 0;
  const auto dst = DecodeFile(file, 10, 20, 0, &returned);
  // The image takes 200 of the 500 pixels, and the byte right after it must be untouched even
  // though 300 more were decoded.
  EXPECT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + 200),
            std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 200));
  EXPECT_EQ(dst[200], kUntouched);
}

TEST(GifExports, DataWithoutEndCodeDeliversEverything) {
  const auto pixels = Pixels(3000, 8);
  EncoderOptions options = EncoderOptions::Gif(8);
  // Without an end code the run finishes by running out of input, which must count as a normal end
  // and not as a failure that withholds the image.
  options.end_code = false;
  const BufResult result = DecodeBuf(GifData(pixels, 8, options, 100), 100, 30, 0);
  EXPECT_EQ(result.image, pixels);
}

TEST(GifExports, ZeroLengthSubBlockMidDataIsPassedOver) {
  const auto pixels = Pixels(2000, 8);
  const auto packed = Encode(pixels, EncoderOptions::Gif(8));
  // The first 300 bytes become sub-blocks of 255 and 45. The zero pushed after them is the empty
  // sub-block under test, and the second framing drops its leading code-size byte because the
  // stream already has one.
  std::vector<std::uint8_t> data = FrameSubBlocks(8, {packed.data(), 300}, 255, false);
  data.push_back(0);
  const auto rest = FrameSubBlocks(8, {packed.data() + 300, packed.size() - 300});
  data.insert(data.end(), rest.begin() + 1, rest.end());
  EXPECT_EQ(DecodeBuf(data, 100, 20, 0).image, pixels);
}

TEST(GifExports, SubBlockLengthRunningPastTheDataDeliversWhatWasDecoded) {
  const auto pixels = Pixels(2000, 8);
  auto data = GifData(pixels, 8);
  data.resize(data.size() / 2);  // cut inside a sub-block: its length byte promises more
  const BufResult result = DecodeBuf(data, 100, 20, 0);
  EXPECT_EQ(result.returned, static_cast<int>(data.size()));
  // The image keeps its full 2,000 bytes although half the data is gone. The comparison covers the
  // first 500 pixels, well within what the remaining half of the codes yields.
  ASSERT_EQ(result.image.size(), pixels.size());
  EXPECT_TRUE(std::equal(result.image.begin(), result.image.begin() + 500, pixels.begin()));
}

TEST(GifExports, DataCutShortLeavesTheRestOfTheImageZero) {
  // Nonzero pixels in runs, so that strings are long and copied in blocks: wherever the data
  // ends, the image is the pixels decoded so far followed by zeros only.
  std::vector<std::uint8_t> pixels(6000);
  // The values run from 1 to 15, which fits 4-bit literals and leaves out zero, so a zero in the
  // result can only be a pixel that was not decoded. The pattern repeats every 3 pixels and shifts
  // after 40.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(1 + (i / 40 + i % 3) % 15);
  const auto data = GifData(pixels, 4);
  for (std::size_t cut = 8; cut < data.size(); cut += 7) {
    const std::vector<std::uint8_t> part(data.begin(), data.begin() + cut);
    const BufResult result = DecodeBuf(part, 100, 60, 0);
    ASSERT_EQ(result.image.size(), pixels.size());
    // The first difference from the source marks where decoding stopped; from there on nothing but
    // zeros may follow. The size assertion above matters because this form of mismatch reads
    // pixels as far as the image reaches.
    const auto first_other =
        std::mismatch(result.image.begin(), result.image.end(), pixels.begin());
    EXPECT_TRUE(std::all_of(first_other.first, result.image.end(), [](auto b) { return b == 0; }))
        << "cut at " << cut << " of " << data.size();
  }
}

// Failures that leave the destination as it was and still report the bytes read.
TEST(GifExports, BadCodesLeaveTheDestinationUntouched) {
  // After a clear the first code adds no entry, so 300 literals add 299: 258 + 299 = 557. Codes
  // are 10 bits wide by then, and 1000 still fits in them, so it arrives intact as a code beyond
  // the table.
  CodeWriter beyond_table(EncoderOptions::Gif(8));
  beyond_table.Clear();
  for (int i = 0; i < 300; ++i)
    beyond_table.Data(i % 200);
  beyond_table.Data(1000);  // the table ends at 557
  CodeWriter first_code(EncoderOptions::Gif(2));
  first_code.Clear();
  // With a minimum size of 2, the literals are 0 to 3, clear is 4 and end is 5. Codes start 3 bits
  // wide, so 7 can be written, but right after a clear there is no previous string it could build
  // on.
  first_code.Data(7);  // not a literal
  first_code.End();
  const std::vector<std::vector<std::uint8_t>> cases = {
      FrameSubBlocks(8, PackCodes(beyond_table.codes(), BitOrder::kLsbFirst)),
      FrameSubBlocks(2, PackCodes(first_code.codes(), BitOrder::kLsbFirst)),
  };
  for (const auto& data : cases) {
    GifFile file(data);
    int returned = 0;
    const auto dst = DecodeFile(file, 100, 300, 0, &returned);
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](auto b) { return b == kUntouched; }));
    EXPECT_GT(returned, file.offset() + 1);
    const BufResult buf = DecodeBuf(data, 100, 300, 0);
    // The two exports differ on a bad code: the caller's destination keeps its old bytes, while
    // the in-memory call still hands out a block of 100 * 300 bytes, filled with zeros.
    EXPECT_EQ(buf.out_size, 30000);
    EXPECT_TRUE(std::all_of(buf.image.begin(), buf.image.end(), [](auto b) { return b == 0; }));
  }
}

TEST(GifExports, MinimumCodeSizeAbove11FailsAtOnce) {
  // A size of 12 would need 13-bit codes at the start, one more than the table serves. The values
  // 143 and 255 would turn negative if the byte were read as a signed char, and so slip under a
  // plain upper bound. One byte is consumed in each case, the size itself.
  for (std::uint8_t m : {12, 143, 255}) {
    const std::vector<std::uint8_t> data = {m, 3, 1, 2, 3, 0};
    GifFile file(data);
    int returned = 0;
    const auto dst = DecodeFile(file, 4, 4, 0, &returned);
    EXPECT_EQ(returned, file.offset() + 1);
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](auto b) { return b == kUntouched; }));
    EXPECT_EQ(DecodeBuf(data, 4, 4, 0).returned, 1);
  }
}

TEST(GifExports, MissingFilesAndNegativeOffsetsReturnTheOffset) {
  const auto data = GifData(Pixels(100, 8), 8);
  GifFile file(data);
  std::vector<std::uint8_t> dst(100, kUntouched);
  auto* out = reinterpret_cast<char*>(dst.data());
  EXPECT_EQ(DecodeGifData(out, "/nonexistent/pixelsieve.gif", 77, 10, 10, 0), 77);
  EXPECT_EQ(DecodeGifData(out, file.path(), -5, 10, 10, 0), -5);
  EXPECT_EQ(DecodeGifData(out, nullptr, 3, 10, 10, 0), 3);
  EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](auto b) { return b == kUntouched; }));
  // An offset past the end of the file reads nothing.
  EXPECT_EQ(DecodeGifData(out, file.path(), 1 << 20, 10, 10, 0), 1 << 20);
  EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](auto b) { return b == kUntouched; }));
}

TEST(GifExports, BufferArgumentsThatCannotWork) {
  const auto data = GifData(Pixels(100, 8), 8);
  const char* bytes = reinterpret_cast<const char*>(data.data());
  void* out = reinterpret_cast<void*>(0x1);
  int size = -7;
  // Missing or empty input is refused before the out parameters are touched, so both still hold
  // their starting marks below. Impossible dimensions also return -1 but do reset them to null and
  // 0.
  EXPECT_EQ(DecodeGifDataBuf(nullptr, 10, 10, 10, 0, &out, &size), -1);
  EXPECT_EQ(DecodeGifDataBuf(bytes, 0, 10, 10, 0, &out, &size), -1);
  EXPECT_EQ(DecodeGifDataBuf(bytes, -3, 10, 10, 0, &out, &size), -1);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(size, -7);
  const int length = static_cast<int>(data.size());
  // The product overflows an int in the first case and is 2^32 in the second, which wraps to 0 in
  // 32 bits. The last pair multiplies to +16, so the signs must be checked one by one and not
  // through the product.
  for (auto [width, height] : {std::pair{INT_MAX, 2}, {65536, 65536}, {-10, 10}, {-4, -4}}) {
    EXPECT_EQ(DecodeGifDataBuf(bytes, length, width, height, 0, &out, &size), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0);
  }
  // A zero width is no error: the codes are still read to the end, so the full length comes back
  // with an image of no bytes.
  const BufResult empty = DecodeBuf(data, 0, 1000, 1);
  EXPECT_EQ(empty.returned, length);
  EXPECT_EQ(empty.out_size, 0);
  EXPECT_TRUE(empty.out_written);
}

TEST(GifExports, HugeDeclaredSizesWithLittleDataStayCheap) {
  // The destination is the caller's promise; only what the data fills is ever touched.
  const auto data = GifData(Pixels(100, 8), 8);
  GifFile file(data);
  std::vector<std::uint8_t> dst(200, kUntouched);
  // The destination has 200 bytes while the declared image has INT_MAX rows of one byte. Clearing
  // or walking the declared size would run far past it; the data yields 100 pixels, so byte 150
  // must stay as it was.
  EXPECT_EQ(
      DecodeGifData(reinterpret_cast<char*>(dst.data()), file.path(), file.offset(), 1, INT_MAX, 1),
      file.offset() + static_cast<int>(data.size()));
  EXPECT_EQ(dst[150], kUntouched);
  // With no pixels to deliver, a null destination is accepted and the bytes read are still
  // counted.
  EXPECT_EQ(DecodeGifData(nullptr, file.path(), file.offset(), 0, INT_MAX, 1),
            file.offset() + static_cast<int>(data.size()));
}

}  // namespace
}  // namespace pixelsieve::testing
