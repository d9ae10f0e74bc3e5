#include "src/dressing/SpawnPrefabGrid.h"

#include "engine/core/Object.h"
#include "src/dressing/TemplatePicking.h"
#include "src/util/ListExtend.h"

namespace game {

ORE_DEFINE_COMPONENT(SpawnPrefabGrid)

namespace {
// Cells along one side: 256 x 256 cells is more than an island holds, and keeps one
// spawner's work bounded where 2^31 cells would run for hours.
constexpr int kMaxGridSide = 256;
}  // namespace

void SpawnPrefabGrid::describe(engine::TypeBuilder<SpawnPrefabGrid>& t) {
  t.field("itemsToPickFrom", &SpawnPrefabGrid::itemsToPickFrom);
  t.field("gridX", &SpawnPrefabGrid::gridX).tooltip("Cells along X").limit(0, kMaxGridSide);
  t.field("gridZ", &SpawnPrefabGrid::gridZ).tooltip("Cells along Z").limit(0, kMaxGridSide);
  t.field("gridSpacingOffset", &SpawnPrefabGrid::gridSpacingOffset).tooltip("Distance between cells");
  t.field("gridOrigin", &SpawnPrefabGrid::gridOrigin).tooltip("World position of cell (0, 0)");
}

void SpawnPrefabGrid::onStarted() { SpawnGrid(); }

void SpawnPrefabGrid::SpawnGrid() {
  if (!hasTemplates(itemsToPickFrom, *this)) return;
  for (std::int32_t x = 0; x < gridX; ++x)
    for (std::int32_t z = 0; z < gridZ; ++z) {
      const engine::Vec3 cell(gridSpacingOffset * static_cast<float>(x) + gridOrigin.x, gridOrigin.y,
                              gridSpacingOffset * static_cast<float>(z) + gridOrigin.z);
      // A refused copy (the scene's object budget) refuses every later one too.
      if (!PickAndSpawn(RandomizedPosition(cell))) return;
    }
}

bool SpawnPrefabGrid::PickAndSpawn(const engine::Vec3& position) {
  const engine::Prefab* item = ListExtend::SelectRandom(itemsToPickFrom);
  return !item || engine::instantiate(*item, position, engine::Quat(1, 0, 0, 0)) || !item->valid();
}

}  // namespace game
