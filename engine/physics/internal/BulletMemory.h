#pragma once
// Bullet's heap of recycled blocks (BulletMemory.cpp). It installs itself before main; the
// physics world asks about it, so that the installing file is linked into every program
// that steps Bullet.

namespace engine::physics {

/// True when Bullet allocates from the recycled blocks (false under the address checker).
bool bulletHeapInstalled();

}  // namespace engine::physics
