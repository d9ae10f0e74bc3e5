// Bullet's heap: every block Bullet asks for (bodies, shapes, broadphase proxies, the
// collision algorithms and manifolds of a new overlapping pair) comes from the program's
// block pool, so that objects made and removed during play reuse the memory of those removed
// before instead of calling the C allocator. Bullet frees without a size; the pool knows a
// block's class from its address.
//
// Installed before main; left out where the pool is (the address checker, the web build).
#include "engine/physics/internal/BulletMemory.h"

#include "engine/core/BlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

namespace engine::physics {
#if ORE_BLOCKS_REPLACE_NEW
namespace {
void* allocate(std::size_t size) { return blocks::take(size); }
void release(void* p) { blocks::give(p); }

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
