// Row placement of interlaced images: the in-place permutation used for complete images must
// agree with the copying placement for every height, including those below one full pass.
#include <gtest/gtest.h>

#include <numeric>

#include "gif_image.h"

namespace pixelsieve {
namespace {

TEST(GifRows, InPlaceDeinterlacingMatchesTheCopyingPlacement) {
  for (int width : {1, 3}) {
    for (int height = 1; height <= 70; ++height) {
      std::vector<std::uint8_t> stored(static_cast<std::size_t>(width) * height);
      std::iota(stored.begin(), stored.end(), 0);
      std::vector<std::uint8_t> copied(stored.size());
      PlaceGifRows(stored.data(), stored.size(), width, height, true, copied.data());
      std::vector<std::uint8_t> in_place = stored;
      DeinterlaceInPlace(in_place.data(), width, height);
      ASSERT_EQ(in_place, copied) << width << "x" << height;
    }
  }
}

}  // namespace
}  // namespace pixelsieve
