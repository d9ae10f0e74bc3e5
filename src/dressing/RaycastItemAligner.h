#pragma once
// At start, casts a ray straight down from its world position, `raycastDistance` long, on
// the default query layers; where it hits, copies `objectToSpawn` at the hit point, turned
// so that its up follows the surface normal. Without a hit nothing happens.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class RaycastItemAligner final : public engine::Component {
  ORE_COMPONENT(RaycastItemAligner)

 public:
  float raycastDistance = 100;
  engine::Prefab objectToSpawn;

  void onStarted() override;

 private:
  void PositionRaycast();
};

}  // namespace game
