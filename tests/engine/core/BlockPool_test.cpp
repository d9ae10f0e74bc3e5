#include "support/Recorder.h"

#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace blocks = engine::blocks;

// A block given back is the next one its class hands out; sizes of one class share blocks,
// and sizes past the largest class go to the heap (no free list of their own).
TEST(BlockPool, BlocksComeBackToTheirClass) {
  if (!blocks::pooled()) GTEST_SKIP() << "the address sanitizer keeps every block on the heap";
  struct Case {
    std::size_t size, sameClassAs;
  };
  for (const Case& c : std::vector<Case>{{1, 16}, {16, 1}, {17, 32}, {200, 208}, {2048, 2033}}) {
    void* a = blocks::take(c.size);
    const std::size_t before = blocks::freeBlocks(c.size);
    blocks::give(a, c.size);
    EXPECT_EQ(blocks::freeBlocks(c.sameClassAs), before + 1) << c.size;
    void* b = blocks::take(c.sameClassAs);
    EXPECT_EQ(a, b) << c.size;
    blocks::give(b, c.sameClassAs);
  }
  void* large = blocks::take(blocks::kLargest + 1);
  blocks::give(large, blocks::kLargest + 1);
  EXPECT_EQ(blocks::freeBlocks(blocks::kLargest + 1), 0u);
}

// The room asked for is there at once and again after each refill, however much was taken.
TEST(BlockPool, RefillTopsUpToTheRoomAskedFor) {
  if (!blocks::pooled()) GTEST_SKIP() << "the address sanitizer keeps every block on the heap";
  constexpr std::size_t kSize = 1500, kRoom = 40;
  blocks::keepRoom(kSize, kRoom);
  ASSERT_GE(blocks::freeBlocks(kSize), kRoom);
  std::vector<void*> taken;
  while (blocks::freeBlocks(kSize) > 0) taken.push_back(blocks::take(kSize));
  taken.push_back(blocks::take(kSize));  // past the room: a slab is made in play
  blocks::refill();
  EXPECT_GE(blocks::freeBlocks(kSize), kRoom);
  for (void* b : taken) blocks::give(b, kSize);
}

// Components are deleted through their base: the block goes back to the class of the
// derived type's size.
TEST(BlockPool, ComponentsLiveInThePool) {
  if (!blocks::pooled()) GTEST_SKIP() << "the address sanitizer keeps every block on the heap";
  std::unique_ptr<engine::Component> c = std::make_unique<testing_support::Recorder>();
  const std::size_t before = blocks::freeBlocks(sizeof(testing_support::Recorder));
  c.reset();
  EXPECT_EQ(blocks::freeBlocks(sizeof(testing_support::Recorder)), before + 1);
}
