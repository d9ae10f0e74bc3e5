#include "engine/core/BlockPool.h"

#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORE_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORE_BLOCKS_ON_HEAP 1
#endif
#endif

namespace engine::blocks {

namespace {

constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kSmallestSlab = 32;  // blocks

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;     // blocks given back
  unsigned char* fresh = nullptr;  // the untouched rest of the newest slab
  std::size_t freshLeft = 0;
  std::size_t freeCount = 0;  // given back and untouched together
  std::size_t made = 0;       // blocks in this class's slabs
  std::size_t room = 0;       // free blocks refill() keeps
};

// Plain storage, set up on first use and never freed: targets are made and ended by static
// constructors and destructors too. The slabs live as long as the process.
SizeClass* classes() {
  static SizeClass* table = new SizeClass[kClasses]();
  return table;
}

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

// A slab made in play is as large as all before it together, so that a class that keeps
// growing there makes few of them; one made for room holds what is missing. Its blocks are
// handed out in order and not touched before, so a large slab costs no more than its use.
// What was left of the slab before goes onto the free list.
void makeSlab(SizeClass& c, std::size_t index, std::size_t atLeast, bool inPlay) {
  std::size_t count = inPlay && c.made > kSmallestSlab ? c.made : kSmallestSlab;
  if (count < atLeast) count = atLeast;
  const std::size_t blockSize = (index + 1) * kGranule;
  for (; c.freshLeft > 0; --c.freshLeft, c.fresh += blockSize) {
    auto* b = reinterpret_cast<FreeBlock*>(c.fresh);
    b->next = c.free;
    c.free = b;
  }
  c.fresh = static_cast<unsigned char*>(::operator new(blockSize * count));
  c.freshLeft = count;
  c.freeCount += count;
  c.made += count;
}

bool onHeap(std::size_t size) {
#ifdef ORE_BLOCKS_ON_HEAP
  (void)size;
  return true;
#else
  return size > kLargest;
#endif
}

}  // namespace

void* take(std::size_t size) {
  if (onHeap(size)) return ::operator new(size);
  const std::size_t index = classOf(size);
  SizeClass& c = classes()[index];
  if (c.freeCount == 0) makeSlab(c, index, 1, true);
  --c.freeCount;
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  void* b = c.fresh;
  c.fresh += (index + 1) * kGranule;
  --c.freshLeft;
  return b;
}

void give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (onHeap(size)) {
    ::operator delete(block);
    return;
  }
  SizeClass& c = classes()[classOf(size)];
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
  ++c.freeCount;
}

void keepRoom(std::size_t size, std::size_t count) {
  if (onHeap(size)) return;
  const std::size_t index = classOf(size);
  SizeClass& c = classes()[index];
  if (c.room < count) c.room = count;
  if (c.freeCount < c.room) makeSlab(c, index, c.room - c.freeCount, false);
}

void refill() {
  SizeClass* table = classes();
  for (std::size_t i = 0; i < kClasses; ++i)
    if (table[i].freeCount < table[i].room) makeSlab(table[i], i, table[i].room - table[i].freeCount, false);
}

bool pooled() { return !onHeap(kGranule); }

std::size_t freeBlocks(std::size_t size) { return onHeap(size) ? 0 : classes()[classOf(size)].freeCount; }

}  // namespace engine::blocks
