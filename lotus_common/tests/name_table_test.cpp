/*
 * Checks the name table's growth, lookup, cutting of long names and behaviour when memory runs
 * out.
 */
#include <gtest/gtest.h>

#include <string>

#include "lotus_common/name_table.h"
#include "sheetmill/commbase_testing.h"

namespace {

TEST(NameTable, GrowsByHalfAgainAndFindsTheFirstMatch) {
  lotus::NameTable table(8);
  std::vector<uint16_t> capacities;
  // Ids repeat from the sixteenth pair on, so id 3 is added as "name3" and again as "name18".
  for (uint32_t id = 0; id < 20; ++id) {
    ASSERT_TRUE(table.add(id % 15, "name" + std::to_string(id)));
    capacities.push_back(table.capacity());
  }
  EXPECT_EQ(capacities[0], 8);
  EXPECT_EQ(capacities[8], 12) << "(3 * 8 + 1) / 2";
  EXPECT_EQ(capacities[12], 18);
  EXPECT_EQ(capacities[18], 27);
  EXPECT_STREQ(table.find(3), "name3") << "the first pair with the id wins";
  EXPECT_EQ(table.find(99), nullptr);
}

TEST(NameTable, CutsLongNames) {
  lotus::NameTable table(32);
  ASSERT_TRUE(table.add(1, std::string(100, 'x')));
  EXPECT_EQ(std::string(table.find(1)), std::string(63, 'x'));
}

TEST(NameTable, AFailedAllocationKeepsTheTableWhole) {
  // With room for one pair, the second add must grow the table first and then copy the name, which
  // gives two separate points of failure.
  lotus::NameTable table(1);
  ASSERT_TRUE(table.add(1, "one"));
  CommbaseFailAllocation(1);  // the growth
  EXPECT_FALSE(table.add(2, "two"));
  CommbaseFailAllocation(2);  // the copy of the name
  EXPECT_FALSE(table.add(2, "two"));
  CommbaseFailAllocation(0);
  EXPECT_EQ(table.count(), 1);
  EXPECT_STREQ(table.find(1), "one");
  long before = CommbaseLiveBlocks();
  table.clear();
  // Two blocks are released: the array of pairs and the single name.
  EXPECT_EQ(CommbaseLiveBlocks(), before - 2);
}

}  // namespace
