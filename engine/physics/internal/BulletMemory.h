#pragma once
// Bullet's heap in the block pool (BulletMemory.cpp). It installs itself before main; the
// physics world asks about it, so that the installing file is linked into every program
// that steps Bullet.

namespace engine::physics {

/// True when Bullet allocates from the block pool (false where the pool is left out).
bool bulletHeapInstalled();

}  // namespace engine::physics
