#include "engine/core/BlockPool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "engine/core/BlockMap.h"

// Present when a leak checker runs in this process (the address and the leak sanitizers).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace engine::blocks {

namespace {

// Builds where the pool stands aside from the start: the address and thread sanitizers,
// which watch every allocation, and the web build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__EMSCRIPTEN__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kSmallClasses = 64;             // 16 bytes to 1 KiB, 16 apart
constexpr int kClasses = kSmallClasses + 24;  // then four per doubling to 64 KiB
constexpr std::size_t kSmallestSlab = 32;     // blocks

constexpr std::size_t sizeOfClass(int c) {
  if (c < kSmallClasses) return static_cast<std::size_t>(c + 1) * kGranule;
  const int k = 10 + (c - kSmallClasses) / 4;
  return (std::size_t{1} << k) +
         static_cast<std::size_t>((c - kSmallClasses) % 4 + 1) * (std::size_t{1} << (k - 2));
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

// Slabs are whole spans of the map (engine/core/BlockMap.h), aligned to their size; a span's
// entry is its class plus one, with kSharedBit set for the shared heap's.
constexpr std::size_t kSpan = map::kSpan;
constexpr int kSharedBit = 0x80;
static_assert(kClasses < kSharedBit);

int entryAt(const void* p) { return map::at(p); }
int classOfEntry(int entry) { return (entry & ~kSharedBit) - 1; }

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free;       // blocks given back
  unsigned char* fresh;  // the untouched rest of the newest slab
  std::size_t freshLeft;
  std::size_t freeCount;  // given back and untouched together
  std::size_t made;       // blocks in this class's slabs
  std::size_t room;       // free blocks refill() keeps (at least ownRoom)
  std::size_t peak;       // the most blocks in use at once so far
};

// One heap's classes. Plain zero-initialised storage: Bullet's and SQLite's hooks may be
// used before any constructor and after every destructor.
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

// The main heap belongs to the first thread that takes from it: the engine's objects and
// Bullet's blocks are made on the thread that runs the engine.
bool onMainThread() {
  if (t_role == 0) {
    bool expected = false;
    t_role = g_ownerClaimed.compare_exchange_strong(expected, true) ? 1 : 2;
  }
  return t_role == 1;
}

// A fork copies the shared lock as it stands: taken before and released on both sides, it
// is never held in the child by a thread the child does not have. Registered while the
// program starts, before any thread: registering on first use could race a fork.
void lockForFork() { g_sharedLock.lock(); }
void unlockAfterFork() { g_sharedLock.unlock(); }
[[maybe_unused]] const bool g_forkGuarded =
    pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork) == 0;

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
  if (!map::mark(slab, bytes, static_cast<std::uint8_t>((index + 1) | heap.sharedBit))) {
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
  if (index < 0 || !pooled() || !onMainThread()) return std::malloc(size ? size : 1);
  if (void* b = takeFrom(g_main, index)) return b;
  return std::malloc(size ? size : 1);
}

void* takeShared(std::size_t size) noexcept {
  const int index = classOf(size);
  if (index < 0 || !pooled()) return std::malloc(size ? size : 1);
  {
    std::lock_guard<std::mutex> guard(g_sharedLock);
    g_sharedUsed = true;
    if (void* b = takeFrom(g_shared, index)) return b;
  }
  return std::malloc(size ? size : 1);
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
  if (index < 0 || !pooled() || !onMainThread()) return;
  if (g_main.classes[index].room < count) g_main.classes[index].room = count;
  fill(g_main, index);
}

void refill() {
  if (!pooled() || !onMainThread()) return;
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
  return index < 0 || !pooled() ? size : sizeOfClass(index);
}

bool inPool(const void* block) { return entryAt(block) != 0; }

bool pooled() { return !kSanitized && &__lsan_do_leak_check == nullptr; }

}  // namespace engine::blocks
