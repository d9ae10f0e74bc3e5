// Bullet's heap: every block Bullet asks for (bodies, shapes, broadphase proxies, the
// collision algorithms and manifolds of a new overlapping pair) comes from per-size free
// lists that freed blocks go back to, so that objects made and removed during play reuse
// the memory of those removed before instead of calling the C allocator. Blocks above the
// largest class (a level's triangle meshes) go to the C allocator directly.
//
// Installed before main, ahead of any Bullet allocation; left out under the address
// checker, which must see each block's own life.
#include "engine/physics/internal/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORE_BULLET_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORE_BULLET_OWN_HEAP 0
#endif
#endif
#ifndef ORE_BULLET_OWN_HEAP
#define ORE_BULLET_OWN_HEAP 1
#endif

namespace engine::physics {
#if ORE_BULLET_OWN_HEAP
namespace {

constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned
constexpr int kClasses = 13;         // 32 bytes to 128 KiB, in powers of two
constexpr std::size_t kSmallest = 32;
constexpr std::uint32_t kDirect = 0xffffffffu;

struct FreeBlock {
  FreeBlock* next;
};
struct Heap {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
};
Heap& heap() {
  static Heap* h = new Heap();  // never destroyed: Bullet frees blocks during exit
  return *h;
}

int classOf(std::size_t size) {
  std::size_t room = kSmallest;
  for (int c = 0; c < kClasses; ++c, room *= 2)
    if (size <= room) return c;
  return -1;
}

void* allocate(std::size_t size) {
  const int c = classOf(size);
  char* block = nullptr;
  if (c >= 0) {
    Heap& h = heap();
    std::lock_guard<std::mutex> guard(h.lock);
    if (FreeBlock* f = h.free[c]) {
      h.free[c] = f->next;
      block = reinterpret_cast<char*>(f) - kHeader;
    }
  }
  if (!block) {
    block = static_cast<char*>(std::malloc(kHeader + (c >= 0 ? kSmallest << c : size)));
    if (!block) throw std::bad_alloc();
  }
  *reinterpret_cast<std::uint32_t*>(block) = c >= 0 ? static_cast<std::uint32_t>(c) : kDirect;
  return block + kHeader;
}

void release(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  const std::uint32_t c = *reinterpret_cast<std::uint32_t*>(block);
  if (c == kDirect) return std::free(block);
  Heap& h = heap();
  std::lock_guard<std::mutex> guard(h.lock);
  auto* f = static_cast<FreeBlock*>(p);
  f->next = h.free[c];
  h.free[c] = f;
}

const bool g_installed = [] {
  btAlignedAllocSetCustom(allocate, release);
  return true;
}();
}  // namespace

bool bulletHeapInstalled() { return g_installed; }
#else
bool bulletHeapInstalled() { return false; }
#endif

}  // namespace engine::physics
