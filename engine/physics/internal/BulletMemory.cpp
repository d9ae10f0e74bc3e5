// Bullet's heap: every block Bullet asks for (bodies, shapes, broadphase proxies, the
// collision algorithms and manifolds of a new overlapping pair) comes from the program's
// block pool, so that objects made and removed during play reuse the memory of those removed
// before instead of calling the C allocator. Bullet frees without a size; the pool knows a
// block's class from its address.
//
// Installed before main; left out where the pool stands aside (sanitizer builds, the web).
#include "engine/physics/internal/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/BlockPool.h"

namespace engine::physics {
namespace {
void* allocate(std::size_t size) { return blocks::take(size); }
void release(void* p) { blocks::give(p); }

const bool g_installed = [] {
  if (!blocks::pooled()) return false;
  btAlignedAllocSetCustom(allocate, release);
  return true;
}();
}  // namespace

bool bulletHeapInstalled() { return g_installed; }

}  // namespace engine::physics
