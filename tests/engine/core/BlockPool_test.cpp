#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/BlockMap.h"
#include "support/EngineHarness.h"
#include "support/Recorder.h"

namespace blocks = engine::blocks;

#define SKIP_UNLESS_POOLED() \
  if (!blocks::pooled()) GTEST_SKIP() << "the pool stands aside here (sanitizer build or web)"

// A block given back is the next one its class hands out; sizes of one class share blocks, the whole block is
// usable, and sizes past the largest class are the C heap's.
TEST(BlockPool, BlocksComeBackToTheirClass) {
  SKIP_UNLESS_POOLED();
  struct Case {
    std::size_t size, block, sameClassAs;
  };
  const Case cases[] = {{0, 16, 16},        {1, 16, 16},           {17, 32, 32},
                        {1024, 1024, 1009}, {1025, 1280, 1280},    {1281, 1536, 1500},
                        {2049, 2560, 2560}, {40000, 40960, 40000}, {65535, 65536, 65536}};
  for (const auto& c : cases) {
    EXPECT_EQ(blocks::blockSize(c.size), c.block) << c.size;
    void* a = blocks::take(c.size);
    ASSERT_TRUE(blocks::inPool(a)) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u) << c.size;
    std::memset(a, 0xab, c.block);
    const std::size_t before = blocks::freeBlocks(c.size);
    blocks::give(a);
    EXPECT_EQ(blocks::freeBlocks(c.sameClassAs), before + 1) << c.size;
    void* b = blocks::take(c.sameClassAs);
    EXPECT_EQ(b, a) << c.size;
    blocks::give(b);
  }
  void* large = blocks::take(blocks::kLargest + 1);
  EXPECT_FALSE(blocks::inPool(large));
  blocks::give(large);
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

// Other threads take from the C heap and may give any block back: one of the main thread's
// goes back to its class when the main thread next looks, and the main thread gives back
// theirs.
TEST(BlockPool, OtherThreadsUseTheCHeapAndHandBlocksBack) {
  SKIP_UNLESS_POOLED();
  constexpr std::size_t kSize = 200;
  void* mine = blocks::take(kSize);
  void* theirs = nullptr;
  bool theirsPooled = true;
  const std::size_t before = blocks::freeBlocks(kSize);
  std::thread([&] {
    theirs = blocks::take(kSize);
    theirsPooled = blocks::inPool(theirs);
    blocks::give(mine);
  }).join();
  EXPECT_FALSE(theirsPooled);
  EXPECT_EQ(blocks::freeBlocks(kSize), before);  // not seen yet
  blocks::refill();
  EXPECT_GE(blocks::freeBlocks(kSize), before + 1);
  blocks::give(theirs);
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
    for (int i = 0; i < kEach; ++i) list.push_back(blocks::take(kSize));
  blocks::refill();
  const std::size_t before = blocks::freeBlocks(kSize);
  std::vector<std::thread> threads;
  for (auto& list : handed)
    threads.emplace_back([&list] {
      for (void* b : list) blocks::give(b);
    });
  std::vector<void*> mine;
  for (int i = 0; i < 5000; ++i) mine.push_back(blocks::take(24));
  for (void* b : mine) blocks::give(b);
  for (auto& t : threads) t.join();
  blocks::refill();
  ASSERT_EQ(blocks::freeBlocks(kSize), before + kThreads * kEach);
  std::vector<void*> again;
  for (int i = 0; i < kThreads * kEach; ++i) again.push_back(blocks::take(kSize));
  std::sort(again.begin(), again.end());
  EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
  for (void* b : again) blocks::give(b);
}

// Global new is the C library's; a class that asks for the pool takes its blocks there,
// unless it is over-aligned (the C heap keeps the alignment). Sizes no heap can give fail
// as the standard says.
TEST(BlockPool, OnlyWhatAsksLivesInThePool) {
  SKIP_UNLESS_POOLED();
  auto* plain = new std::uint64_t[5];
  EXPECT_FALSE(blocks::inPool(plain));
  delete[] plain;
  struct Pooled : blocks::InBlocks {
    char bytes[100];
  };
  struct alignas(64) Wide : blocks::InBlocks {
    char bytes[100];
  };
  auto* p = new Pooled;
  EXPECT_TRUE(blocks::inPool(p));
  delete p;
  auto* w = new Wide;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
  EXPECT_FALSE(blocks::inPool(w));
  delete w;
  volatile std::size_t huge = SIZE_MAX - 8;
  EXPECT_EQ(blocks::take(huge), nullptr);
  EXPECT_EQ(blocks::takeShared(huge), nullptr);
  EXPECT_THROW((void)Pooled::operator new(huge), std::bad_alloc);
}

// Threads taking and giving shared blocks while the main thread takes and gives its own,
// both making slabs (and so marking the map) as they go: no block is handed out twice and
// each is whole while held.
TEST(BlockPool, SharedAndMainHeapsUnderThreads) {
  SKIP_UNLESS_POOLED();
  constexpr int kThreads = 4, kRounds = 3000;
  constexpr std::size_t kSizes[] = {24, 200, 1000, 3000, 20000, 60000};
  auto churn = [&](bool shared, unsigned char mark) {
    std::vector<std::pair<unsigned char*, std::size_t>> held;
    bool whole = true;
    for (int i = 0; i < kRounds; ++i) {
      const std::size_t size = kSizes[static_cast<std::size_t>(i * 7 + mark) % std::size(kSizes)];
      auto* b = static_cast<unsigned char*>(shared ? blocks::takeShared(size) : blocks::take(size));
      if (!b) return false;
      std::memset(b, mark, size);
      held.emplace_back(b, size);
      if (held.size() > 40 || i % 3 == 0) {
        auto [old, oldSize] = held.front();
        whole = whole && old[0] == mark && old[oldSize - 1] == mark && old[oldSize / 2] == mark;
        blocks::give(old);
        held.erase(held.begin());
      }
    }
    for (auto [b, size] : held) {
      whole = whole && b[0] == mark && b[size - 1] == mark;
      blocks::give(b);
    }
    return whole;
  };
  std::vector<char> whole(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { whole[t] = churn(true, static_cast<unsigned char>(t + 1)); });
  const bool mainWhole = churn(false, 0xee);
  for (auto& t : threads) t.join();
  EXPECT_TRUE(mainWhole);
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(whole[t]) << "thread " << t;
}

// A child forked while another thread keeps the shared heap busy can use it: the fork takes
// its lock first, so the child never starts with it held by a thread it does not have. A
// child that hangs on the lock is stopped by its alarm and fails.
TEST(BlockPool, AForkedChildCanTakeSharedBlocks) {
  SKIP_UNLESS_POOLED();
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    while (!stop.load()) blocks::give(blocks::takeShared(300));
  });
  for (int i = 0; i < 20; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);
      void* b = blocks::takeShared(300);
      blocks::give(b);
      _exit(b ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << i << " status " << status;
  }
  stop = true;
  busy.join();
}

// Many threads marking spans of one new page of the map at once: every mark is there
// afterwards and nothing beside it, whichever thread's page won. The address space is
// reserved and never touched nor given back, so that nothing else is ever given it while
// the map names it.
TEST(BlockMap, ThreadsMakingOnePageAtOnceKeepEveryMark) {
  namespace map = engine::blocks::map;
  constexpr int kThreads = 8, kRounds = 12;
  constexpr std::size_t kPage = std::size_t{1} << map::kPageShift;
  void* reserved =
      mmap(nullptr, kPage * (kRounds + 1), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(reserved) + kPage - 1) & ~(kPage - 1);
  auto spanOf = [&](int round, int t) {
    return reinterpret_cast<void*>(first + static_cast<std::size_t>(round) * kPage +
                                   static_cast<std::size_t>(t) * 2 * map::kSpan);
  };
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        while (!go.load()) std::this_thread::yield();
        EXPECT_TRUE(map::mark(spanOf(round, t), map::kSpan, static_cast<std::uint8_t>(t + 1)));
      });
    while (ready.load() < kThreads) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(map::at(spanOf(round, t)), t + 1) << "round " << round << " thread " << t;
      EXPECT_EQ(map::at(static_cast<char*>(spanOf(round, t)) + map::kSpan), 0) << "round " << round;
    }
  }
  // Ranges the map cannot name are refused whole.
  EXPECT_FALSE(map::mark(reinterpret_cast<void*>(std::uintptr_t{1} << 48), map::kSpan, 1));
  EXPECT_FALSE(map::mark(spanOf(0, 0), 0, 1));
}
