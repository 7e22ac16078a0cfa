/*
 * Tests the allocation functions together with their test hooks: a count of live blocks and a
 * switch that makes the nth allocation attempt fail. Zeroed allocations and reallocations count as
 * attempts too, and both the switch and its count belong to the calling thread.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "sheetmill/commbase_testing.h"

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  // Disarms the switch, so a failure still pending cannot strike the next test.
  void TearDown() override { CommbaseFailAllocation(0); }
};

TEST_F(MemoryTest, BlocksAreUsableAndCounted) {
  long before = CommbaseLiveBlocks();
  void* a = MemAlloc(16);
  auto* zeroed = static_cast<uint8_t*>(MemAllocZeroed(4, 8));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(zeroed[i], 0);
  std::memset(a, 7, 16);
  void* grown = MemRealloc(a, 4096);
  ASSERT_NE(grown, nullptr);
  // Byte 15 is the last of the original sixteen, so growing kept the whole content.
  EXPECT_EQ(static_cast<uint8_t*>(grown)[15], 7);
  EXPECT_EQ(CommbaseLiveBlocks(), before + 2);
  MemFree(grown);
  MemFree(zeroed);
  MemFree(nullptr);
  EXPECT_EQ(CommbaseLiveBlocks(), before);
}

TEST_F(MemoryTest, TheArmedAllocationFailsAndNoOther) {
  CommbaseFailAllocation(3);
  void* first = MemAlloc(8);
  void* second = MemAllocZeroed(1, 8);
  void* third = MemRealloc(second, 64);
  void* fourth = MemAlloc(8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr) << "the third attempt fails";
  EXPECT_NE(fourth, nullptr);
  EXPECT_EQ(CommbaseAllocationCount(), 4u);
  MemFree(first);
  MemFree(second);  // a failed realloc leaves the block to its owner
  MemFree(fourth);
}

TEST_F(MemoryTest, TheHookBelongsToItsThread) {
  CommbaseFailAllocation(1);
  void* elsewhere = nullptr;
  std::thread([&] { elsewhere = MemAlloc(8); }).join();
  EXPECT_NE(elsewhere, nullptr) << "another thread's allocation is not counted here";
  // Still this thread's first attempt, since the other thread's allocation did not use up the
  // armed failure.
  EXPECT_EQ(MemAlloc(8), nullptr);
  MemFree(elsewhere);
}

TEST_F(MemoryTest, OverflowingSizesFail) {
  // The product exceeds SIZE_MAX, so it must be refused rather than wrapped.
  EXPECT_EQ(MemAllocZeroed(SIZE_MAX / 2, 4), nullptr);
  void* empty = MemAlloc(0);
  EXPECT_NE(empty, nullptr) << "a zero-byte request still gives a block to free";
  MemFree(empty);
}

}  // namespace
