#pragma once
// At start, casts a ray straight down like RaycastItemAligner; at the hit point it looks for
// a collider on `spawnedObjectLayer` in a box of half-size `overlapTestBoxSize` turned to
// the surface, and copies a random template of `itemsToPickFrom` there only when the spot is
// free. It logs what it found: "number of colliders found N", then either "name of collider
// 0 found NAME" (and stops) or "spawned robot".
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/ValueTraits.h"

namespace game {

class RaycastAlignerNoOverlap final : public engine::Component {
  ORE_COMPONENT(RaycastAlignerNoOverlap)

 public:
  std::vector<engine::Prefab> itemsToPickFrom;
  float raycastDistance = 100;
  float overlapTestBoxSize = 1;
  engine::LayerMask spawnedObjectLayer{0};

  void onStarted() override;

 private:
  void PositionRaycast();
  void Pick(const engine::Vec3& position, const engine::Quat& rotation);
};

}  // namespace game
