#include "support/Recorder.h"

#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace blocks = engine::blocks;

#define SKIP_UNLESS_POOLED() \
  if (!blocks::pooled()) GTEST_SKIP() << "new is the C heap's here (address sanitizer or web)"

// A block given back, by give() or by an unsized delete, is the next one its class hands
// out; sizes of one class share blocks, the whole block is usable, and sizes past the
// largest class are the C heap's.
TEST(BlockPool, BlocksComeBackToTheirClass) {
  SKIP_UNLESS_POOLED();
  struct Case {
    std::size_t size, block, sameClassAs;
  };
  const Case cases[] = {{0, 16, 16},          {1, 16, 16},          {17, 32, 32},         {1024, 1024, 1009},
                        {1025, 1280, 1280},   {1281, 1536, 1500},   {2049, 2560, 2560},   {40000, 40960, 40000},
                        {65535, 65536, 65536}};
  for (const auto& c : cases) {
    EXPECT_EQ(blocks::blockSize(c.size), c.block) << c.size;
    void* a = ::operator new(c.size);
    ASSERT_TRUE(blocks::inPool(a)) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u) << c.size;
    std::memset(a, 0xab, c.block);
    const std::size_t before = blocks::freeBlocks(c.size);
    ::operator delete(a);
    EXPECT_EQ(blocks::freeBlocks(c.sameClassAs), before + 1) << c.size;
    void* b = blocks::take(c.sameClassAs);
    EXPECT_EQ(b, a) << c.size;
    blocks::give(b);
  }
  void* large = ::operator new(blocks::kLargest + 1);
  EXPECT_FALSE(blocks::inPool(large));
  ::operator delete(large);
  EXPECT_EQ(blocks::freeBlocks(blocks::kLargest + 1), 0u);
}

// The room asked for is there at once and again after each refill, however much was taken.
TEST(BlockPool, RefillTopsUpToTheRoomAskedFor) {
  SKIP_UNLESS_POOLED();
  constexpr std::size_t kSize = 1500, kRoom = 40;
  blocks::keepRoom(kSize, kRoom);
  ASSERT_GE(blocks::freeBlocks(kSize), kRoom);
  std::vector<void*> taken;
  while (blocks::freeBlocks(kSize) > 0) taken.push_back(blocks::take(kSize));
  taken.push_back(blocks::take(kSize));  // past the room: a slab is made in play
  blocks::refill();
  EXPECT_GE(blocks::freeBlocks(kSize), kRoom);
  for (void* b : taken) blocks::give(b);
}

// Components are deleted through their base: the block goes back to the class of the
// derived type's size.
TEST(BlockPool, ComponentsLiveInThePool) {
  SKIP_UNLESS_POOLED();
  std::unique_ptr<engine::Component> c = std::make_unique<testing_support::Recorder>();
  EXPECT_TRUE(blocks::inPool(c.get()));
  const std::size_t before = blocks::freeBlocks(sizeof(testing_support::Recorder));
  c.reset();
  EXPECT_EQ(blocks::freeBlocks(sizeof(testing_support::Recorder)), before + 1);
}

// Other threads allocate from the C heap and may delete any block: one of the main thread's
// goes back to its class when the main thread next looks, and the main thread deletes
// theirs.
TEST(BlockPool, OtherThreadsUseTheCHeapAndHandBlocksBack) {
  SKIP_UNLESS_POOLED();
  constexpr std::size_t kSize = 200;
  auto* mine = new char[kSize];
  char* theirs = nullptr;
  bool theirsPooled = true;
  const std::size_t before = blocks::freeBlocks(kSize);
  std::thread([&] {
    theirs = new char[kSize];
    theirsPooled = blocks::inPool(theirs);
    delete[] mine;
  }).join();
  EXPECT_FALSE(theirsPooled);
  EXPECT_EQ(blocks::freeBlocks(kSize), before);  // not seen yet
  blocks::refill();
  EXPECT_GE(blocks::freeBlocks(kSize), before + 1);
  delete[] theirs;
}

// Many threads handing blocks back at once while the main thread keeps allocating: every
// block arrives, none twice (a lost or doubled push on the shared list would show in the
// count or in a block handed out twice).
TEST(BlockPool, BlocksHandedBackByManyThreadsAllArrive) {
  SKIP_UNLESS_POOLED();
  constexpr std::size_t kSize = 336;
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<void*>> handed(kThreads);
  for (auto& list : handed)
    for (int i = 0; i < kEach; ++i) list.push_back(::operator new(kSize));
  blocks::refill();
  const std::size_t before = blocks::freeBlocks(kSize);
  std::vector<std::thread> threads;
  for (auto& list : handed)
    threads.emplace_back([&list] {
      for (void* b : list) ::operator delete(b);
    });
  std::vector<void*> mine;
  for (int i = 0; i < 5000; ++i) mine.push_back(::operator new(24));
  for (void* b : mine) ::operator delete(b);
  for (auto& t : threads) t.join();
  blocks::refill();
  ASSERT_EQ(blocks::freeBlocks(kSize), before + kThreads * kEach);
  std::vector<void*> again;
  for (int i = 0; i < kThreads * kEach; ++i) again.push_back(blocks::take(kSize));
  std::sort(again.begin(), again.end());
  EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
  for (void* b : again) blocks::give(b);
}

// Over-aligned types keep their alignment (from the C heap); the nothrow forms are the same
// pool.
TEST(BlockPool, AlignedAndNothrowForms) {
  SKIP_UNLESS_POOLED();
  struct alignas(64) Wide {
    char bytes[100];
  };
  auto* w = new Wide[3];
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
  EXPECT_FALSE(blocks::inPool(w));
  delete[] w;
  auto* n = new (std::nothrow) std::uint64_t[5];
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(blocks::inPool(n));
  delete[] n;
  // Sizes no heap can give fail as the standard says, also where rounding up would wrap.
  volatile std::size_t huge = SIZE_MAX - 8;
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new(huge, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
}
