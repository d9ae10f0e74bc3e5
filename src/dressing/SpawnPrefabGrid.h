#pragma once
// At start, fills a world-space grid of gridX × gridZ cells with randomly chosen templates,
// x outer, z inner: cell (x, z) is at gridOrigin + (gridSpacingOffset·x, 0,
// gridSpacingOffset·z), with no rotation. The component's own position does not matter.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace game {

class SpawnPrefabGrid : public engine::Component {
  ORE_COMPONENT(SpawnPrefabGrid)

 public:
  std::vector<engine::Prefab> itemsToPickFrom;
  std::int32_t gridX = 0;
  std::int32_t gridZ = 0;
  float gridSpacingOffset = 1;
  engine::Vec3 gridOrigin{0};

  void onStarted() override;

 protected:
  void SpawnGrid();
  /// Where the copy of a cell goes; the jittered grid adds its random offset here.
  virtual engine::Vec3 RandomizedPosition(const engine::Vec3& cell) { return cell; }
  /// False when a copy was refused (the scene's object budget is reached).
  bool PickAndSpawn(const engine::Vec3& position);
};

}  // namespace game
