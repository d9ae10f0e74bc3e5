#include "engine/core/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine::blocks {

#if ORE_BLOCKS_REPLACE_NEW
namespace {

constexpr int kSmallClasses = 64;  // 16 bytes to 1 KiB, 16 apart
constexpr int kClasses = kSmallClasses + 24;  // then four per doubling to 64 KiB
constexpr std::size_t kSmallestSlab = 32;     // blocks

constexpr std::size_t sizeOfClass(int c) {
  if (c < kSmallClasses) return static_cast<std::size_t>(c + 1) * kGranule;
  const int k = 10 + (c - kSmallClasses) / 4;
  return (std::size_t{1} << k) + static_cast<std::size_t>((c - kSmallClasses) % 4 + 1) * (std::size_t{1} << (k - 2));
}
static_assert(sizeOfClass(kClasses - 1) == kLargest);

int classOf(std::size_t size) {
  if (size <= 1024) return size == 0 ? 0 : static_cast<int>((size - 1) / kGranule);
  if (size > kLargest) return -1;
  const int k = static_cast<int>(std::bit_width(size - 1)) - 1;
  return kSmallClasses + (k - 10) * 4 + static_cast<int>(((size - 1) >> (k - 2)) & 3);
}

// What refill() keeps of a class when nothing asked for more: 16 KiB of each small class (at
// least 8 blocks), 128 KiB of each large one (at least 2). Blocks not yet used are untouched
// memory.
std::size_t ownRoom(int c) {
  const std::size_t size = sizeOfClass(c);
  const std::size_t bytes = c >= kSmallClasses ? 128 * 1024 : 16 * 1024;
  const std::size_t least = c >= kSmallClasses ? 2 : 8;
  return std::max(least, bytes / size);
}

// Slabs are whole spans of 64 KiB, aligned to their size; a two-level map over the address
// space holds each span's class plus one (zero for memory that is not the pool's), with
// kSharedBit set for the shared heap's. The top byte of an address is left out: some
// platforms keep a tag there.
constexpr unsigned kSpanShift = 16;
constexpr std::size_t kSpan = std::size_t{1} << kSpanShift;
constexpr unsigned kLeafBits = 15;
constexpr unsigned kAddressBits = 48;
constexpr std::size_t kLeafSize = std::size_t{1} << kLeafBits;
constexpr std::size_t kTopSize = std::size_t{1} << (kAddressBits - kSpanShift - kLeafBits);
constexpr int kSharedBit = 0x80;
static_assert(kClasses < kSharedBit);

struct Leaf {
  std::atomic<std::uint8_t> cls[kLeafSize];
};
std::atomic<Leaf*> g_top[kTopSize];

std::uintptr_t untagged(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) & ((std::uintptr_t{1} << 56) - 1);
}

// The map entry of the span holding `p`: zero when it is not the pool's.
int entryAt(const void* p) {
  const std::uintptr_t a = untagged(p);
  if (a >> kAddressBits) return 0;
  const Leaf* leaf = g_top[a >> (kSpanShift + kLeafBits)].load(std::memory_order_acquire);
  if (!leaf) return 0;
  return leaf->cls[(a >> kSpanShift) & (kLeafSize - 1)].load(std::memory_order_relaxed);
}
int classOfEntry(int entry) { return (entry & ~kSharedBit) - 1; }

// Marks the spans of a new slab; false (nothing marked) when the map cannot take it. The
// leaves are made first, so that a failure leaves no span marked.
bool markSpans(const void* slab, std::size_t bytes, int entry) {
  const std::uintptr_t first = untagged(slab);
  if ((first + bytes - 1) >> kAddressBits) return false;
  for (std::uintptr_t a = first; a < first + bytes; a += kSpan) {
    std::atomic<Leaf*>& top = g_top[a >> (kSpanShift + kLeafBits)];
    if (top.load(std::memory_order_acquire)) continue;
    auto* leaf = static_cast<Leaf*>(std::calloc(1, sizeof(Leaf)));
    if (!leaf) return false;  // leaves made before stay: they mark nothing yet
    top.store(leaf, std::memory_order_release);
  }
  for (std::uintptr_t a = first; a < first + bytes; a += kSpan) {
    Leaf* leaf = g_top[a >> (kSpanShift + kLeafBits)].load(std::memory_order_relaxed);
    leaf->cls[(a >> kSpanShift) & (kLeafSize - 1)].store(static_cast<std::uint8_t>(entry), std::memory_order_relaxed);
  }
  return true;
}

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free;        // blocks given back
  unsigned char* fresh;   // the untouched rest of the newest slab
  std::size_t freshLeft;
  std::size_t freeCount;  // given back and untouched together
  std::size_t made;       // blocks in this class's slabs
  std::size_t room;       // free blocks refill() keeps (at least ownRoom)
  std::size_t peak;       // the most blocks in use at once so far
};

// One heap's classes. Plain zero-initialised storage: `new` runs before any constructor and
// after every destructor.
struct Heap {
  SizeClass classes[kClasses];
  int sharedBit;  // in the map entries of its spans
};
Heap g_main{{}, 0};
// The shared heap, for C libraries that allocate on other threads (SQLite): under its lock.
Heap g_shared{{}, kSharedBit};
std::mutex g_sharedLock;
bool g_sharedUsed = false;  // under the lock: refill() keeps the shared heap's room once it is
// Pooled blocks deleted by other threads, waiting for the main thread.
std::atomic<FreeBlock*> g_remote{nullptr};
std::atomic<bool> g_ownerClaimed{false};
// 0 not yet asked, 1 the main thread, 2 another thread.
constinit thread_local int t_role = 0;

// The pool belongs to the first thread that allocates, which is the main thread: static
// constructors allocate before any thread can be started.
bool onMainThread() {
  if (t_role == 0) {
    bool expected = false;
    t_role = g_ownerClaimed.compare_exchange_strong(expected, true) ? 1 : 2;
  }
  return t_role == 1;
}

void push(SizeClass& c, void* block) {
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
  ++c.freeCount;
}

void drainRemote() {
  FreeBlock* b = g_remote.exchange(nullptr, std::memory_order_acquire);
  while (b) {
    FreeBlock* next = b->next;
    push(g_main.classes[classOfEntry(entryAt(b))], b);
    b = next;
  }
}

// A slab made in play is as large as all before it together, so that a class that keeps
// growing there makes few of them; one made for room holds what is missing. Its blocks are
// handed out in order and not touched before, so a large slab costs no more than its use.
// What was left of the slab before goes onto the free list.
bool makeSlab(Heap& heap, int index, std::size_t atLeast, bool inPlay) {
  SizeClass& c = heap.classes[index];
  const std::size_t size = sizeOfClass(index);
  std::size_t count = inPlay && c.made > kSmallestSlab ? c.made : kSmallestSlab;
  if (count < atLeast) count = atLeast;
  const std::size_t bytes = (count * size + kSpan - 1) / kSpan * kSpan;
  void* slab = std::aligned_alloc(kSpan, bytes);
  if (!slab) return false;
  if (!markSpans(slab, bytes, (index + 1) | heap.sharedBit)) {
    std::free(slab);
    return false;
  }
  for (; c.freshLeft > 0; --c.freshLeft, c.fresh += size) {
    push(c, c.fresh);
    --c.freeCount;  // it was counted while fresh
  }
  count = bytes / size;
  c.fresh = static_cast<unsigned char*>(slab);
  c.freshLeft = count;
  c.freeCount += count;
  c.made += count;
  return true;
}

// Tops a class up to its room, and to room for a quarter more blocks in use than it ever held
// at once: a class that was busy before is busy again, and the first copies of a level's
// parts (their lists, effects, panels) land in the busy classes.
void fill(Heap& heap, int index) {
  SizeClass& c = heap.classes[index];
  if (c.room < ownRoom(index)) c.room = ownRoom(index);
  const std::size_t inUse = c.made - c.freeCount;
  const std::size_t busy = c.peak + c.peak / 4;
  const std::size_t want = std::max(c.room, busy > inUse ? busy - inUse : 0);
  if (c.freeCount < want) makeSlab(heap, index, want - c.freeCount, false);
}

// A block of class `index` from the heap's free lists or a new slab; null when neither.
void* takeFrom(Heap& heap, int index) {
  SizeClass& c = heap.classes[index];
  if (c.freeCount == 0) {
    if (&heap == &g_main && g_remote.load(std::memory_order_relaxed)) drainRemote();
    if (c.freeCount == 0 && !makeSlab(heap, index, 1, true)) return nullptr;
  }
  --c.freeCount;
  c.peak = std::max(c.peak, c.made - c.freeCount);
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  void* b = c.fresh;
  c.fresh += sizeOfClass(index);
  --c.freshLeft;
  return b;
}

}  // namespace

void* take(std::size_t size) noexcept {
  const int index = classOf(size);
  if (index < 0 || !onMainThread()) return std::malloc(size ? size : 1);
  if (void* b = takeFrom(g_main, index)) return b;
  return std::malloc(size);
}

void* takeShared(std::size_t size) noexcept {
  const int index = classOf(size);
  if (index < 0) return std::malloc(size ? size : 1);
  {
    std::lock_guard<std::mutex> guard(g_sharedLock);
    g_sharedUsed = true;
    if (void* b = takeFrom(g_shared, index)) return b;
  }
  return std::malloc(size);
}

void give(void* block) noexcept {
  if (!block) return;
  const int entry = entryAt(block);
  if (entry == 0) return std::free(block);
  const int index = classOfEntry(entry);
  if (entry & kSharedBit) {
    std::lock_guard<std::mutex> guard(g_sharedLock);
    return push(g_shared.classes[index], block);
  }
  if (onMainThread()) return push(g_main.classes[index], block);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = g_remote.load(std::memory_order_relaxed);
  while (!g_remote.compare_exchange_weak(b->next, b, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void keepRoom(std::size_t size, std::size_t count) {
  const int index = classOf(size);
  if (index < 0 || !onMainThread()) return;
  if (g_main.classes[index].room < count) g_main.classes[index].room = count;
  fill(g_main, index);
}

void refill() {
  if (!onMainThread()) return;
  if (g_remote.load(std::memory_order_relaxed)) drainRemote();
  for (int i = 0; i < kClasses; ++i) fill(g_main, i);
  std::lock_guard<std::mutex> guard(g_sharedLock);
  if (g_sharedUsed)
    for (int i = 0; i < kClasses; ++i) fill(g_shared, i);
}

std::size_t freeBlocks(std::size_t size) {
  const int index = classOf(size);
  return index < 0 ? 0 : g_main.classes[index].freeCount;
}

std::size_t sizeOf(const void* block) {
  const int entry = block ? entryAt(block) : 0;
  return entry == 0 ? 0 : sizeOfClass(classOfEntry(entry));
}

std::size_t blockSize(std::size_t size) {
  const int index = classOf(size);
  return index < 0 ? size : sizeOfClass(index);
}

bool inPool(const void* block) { return entryAt(block) != 0; }

#else

void* take(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
void* takeShared(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
void give(void* block) noexcept { ::operator delete(block); }
std::size_t sizeOf(const void*) { return 0; }
void keepRoom(std::size_t, std::size_t) {}
void refill() {}
std::size_t freeBlocks(std::size_t) { return 0; }
std::size_t blockSize(std::size_t size) { return size; }
bool inPool(const void*) { return false; }

#endif

}  // namespace engine::blocks

#if ORE_BLOCKS_REPLACE_NEW
// The global allocation functions of the program: every form goes through the pool. A
// failed allocation asks the new-handler, as the standard's own functions do.
namespace {
void* allocate(std::size_t size, std::size_t alignment) {
  for (;;) {
    void* p = alignment <= 16 ? engine::blocks::take(size)
              : size > SIZE_MAX - alignment ? nullptr
                                            : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { engine::blocks::give(p); }
void operator delete[](void* p) noexcept { engine::blocks::give(p); }
void operator delete(void* p, std::size_t) noexcept { engine::blocks::give(p); }
void operator delete[](void* p, std::size_t) noexcept { engine::blocks::give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { engine::blocks::give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { engine::blocks::give(p); }
void operator delete(void* p, std::align_val_t) noexcept { engine::blocks::give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { engine::blocks::give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { engine::blocks::give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { engine::blocks::give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { engine::blocks::give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { engine::blocks::give(p); }
#endif
