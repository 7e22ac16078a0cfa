// The GIF sub-block reader (it reads the caller's bytes in place, so they outlive it): payload
// across sub-blocks, empty sub-blocks, read-ahead of the next length byte, lengths that run past
// the data, and tiny read windows.
#include <gtest/gtest.h>

#include "support/run_helpers.h"

namespace pixelsieve::testing {
namespace {

SubBlockSource SourceOver(const std::vector<std::uint8_t>& bytes) {
  return SubBlockSource(
      OpenMemoryStream(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> ReadAll(SubBlockSource& source, int window) {
  std::vector<std::uint8_t> payload;
  std::vector<std::uint8_t> buffer(window);
  while (int obtained = source.Read(buffer.data(), window)) {
    payload.insert(payload.end(), buffer.begin(), buffer.begin() + obtained);
  }
  return payload;
}

TEST(SubBlockSource, ReadsPayloadAcrossSubBlocksAndPassesOverEmptyOnes) {
  const std::vector<std::uint8_t> blocks = {3, 'a', 'b', 'c', 0, 2, 'd', 'e', 0};
  for (int window : {1, 2, 3, 4, 512}) {
    SubBlockSource source = SourceOver(blocks);
    EXPECT_EQ(ReadAll(source, window), Bytes("abcde")) << window;
    EXPECT_EQ(source.bytes_read(), 9) << window;
  }
}

TEST(SubBlockSource, ReadsTheFollowingLengthByteAsSoonAsASubBlockIsUsedUp) {
  const std::vector<std::uint8_t> bytes = {2, 'a', 'b', 5, 'c', 'd'};
  SubBlockSource source = SourceOver(bytes);
  std::uint8_t buffer[2];
  EXPECT_EQ(source.Read(buffer, 2), 2);
  EXPECT_EQ(source.bytes_read(), 4);  // length, two payload bytes, and the next length
}

TEST(SubBlockSource, ALengthRunningPastTheDataDeliversWhatIsThere) {
  const std::vector<std::uint8_t> bytes = {10, 'a', 'b'};
  SubBlockSource source = SourceOver(bytes);
  EXPECT_EQ(ReadAll(source, 512), Bytes("ab"));
  EXPECT_EQ(source.bytes_read(), 3);
}

TEST(SubBlockSource, CountStartsFromTheGivenOffset) {
  const std::vector<std::uint8_t> bytes = {1, 'x', 0};
  SubBlockSource source(OpenMemoryStream(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        100);
  EXPECT_EQ(ReadAll(source, 512), Bytes("x"));
  EXPECT_EQ(source.bytes_read(), 103);
}

}  // namespace
}  // namespace pixelsieve::testing
