#pragma once
// Low-poly rock meshes for the rock mesh pack: noisy, squashed geodesic spheres about 1
// unit across, centred on the origin, in separated-triangle layout with flat normals and a
// stone colour per face. Deterministic for a seed; the global random generator is untouched.
#include <cstdint>
#include <vector>

#include "src/tools/RockRecords.h"

namespace game {

/// `count` rocks for `seed`; rock i is the same for a seed whatever the count.
std::vector<sMesh> GenerateRockMeshes(int count, std::uint32_t seed);

}  // namespace game
