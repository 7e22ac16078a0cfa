/*
 * Pins the exact wording of five status texts, the empty text for success and unknown codes, and
 * the uniqueness and number of the codes in kStatusNames.
 */
#include <gtest/gtest.h>

#include <set>

#include "sheetmill/status.h"

namespace {

using namespace sheetmill;

TEST(StatusText, GivesTheShownNames) {
  EXPECT_EQ(StatusText(kStatusNoMemory), "Not enough memory!");
  EXPECT_EQ(StatusText(kStatusSourceCantOpen), "File can't be open!");
  EXPECT_EQ(StatusText(kStatusInvalidLotusFile), "Invalid Lotus file!");
  EXPECT_EQ(StatusText(kStatusOutputBudgetReached), "FileLengthOver");
  EXPECT_EQ(StatusText(kStatusStoppedByCompressed), "StoppedByCompressedFile");
}

// Success is empty too, so a caller must test for zero before taking an empty text to mean an
// unknown code.
TEST(StatusText, SuccessAndUnknownCodesHaveNoName) {
  EXPECT_TRUE(StatusText(kStatusOk).empty());
  EXPECT_TRUE(StatusText(-1).empty());
  EXPECT_TRUE(StatusText(4009).empty());
}

TEST(StatusText, EveryCodeIsListedOnce) {
  std::set<int> codes;
  for (const auto& entry : kStatusNames)
    EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
  EXPECT_EQ(codes.size(), 45u);
}

}  // namespace
