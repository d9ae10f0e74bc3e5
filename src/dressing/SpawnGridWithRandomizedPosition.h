#pragma once
// The grid of SpawnPrefabGrid with every cell jittered: before a cell's template is picked,
// an offset within ± positionRandomization is drawn (x, then y, then z) and added.
#include "src/dressing/SpawnPrefabGrid.h"

namespace game {

class SpawnGridWithRandomizedPosition final : public SpawnPrefabGrid {
  ORE_COMPONENT(SpawnGridWithRandomizedPosition)

 public:
  engine::Vec3 positionRandomization{0};

 protected:
  engine::Vec3 RandomizedPosition(const engine::Vec3& cell) override;
};

}  // namespace game
