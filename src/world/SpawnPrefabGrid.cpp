/*
 * Fills a level grid with randomly picked templates at start: SpawnGrid walks the cells, passes
 * each point through RandomizedPosition and has PickAndSpawn place an unrotated copy there.
 */
#include "src/world/SpawnPrefabGrid.h"

#include "engine/core/Object.h"
#include "src/util/ListExtend.h"
#include "src/world/TemplatePicking.h"

namespace game {

ORE_DEFINE_COMPONENT(SpawnPrefabGrid)

void SpawnPrefabGrid::describe(engine::TypeBuilder<SpawnPrefabGrid>& t) {
  t.field("itemsToPickFrom", &SpawnPrefabGrid::itemsToPickFrom);
  t.field("gridX", &SpawnPrefabGrid::gridX).tooltip("Cells along X");
  t.field("gridZ", &SpawnPrefabGrid::gridZ).tooltip("Cells along Z");
  t.field("gridSpacingOffset", &SpawnPrefabGrid::gridSpacingOffset).tooltip("Distance between cells");
  t.field("gridOrigin", &SpawnPrefabGrid::gridOrigin).tooltip("World position of cell (0, 0)");
}

void SpawnPrefabGrid::onStarted() { SpawnGrid(); }

void SpawnPrefabGrid::SpawnGrid() {
  // Tested once for the whole grid, so an empty list logs one warning and not one per cell.
  if (!hasTemplates(itemsToPickFrom, *this)) return;
  for (std::int32_t x = 0; x < gridX; ++x)
    for (std::int32_t z = 0; z < gridZ; ++z) {
      // With spacing 2 and origin (10, 0, 5), cell (3, 1) lies at (16, 0, 7) before it is
      // randomized.
      const engine::Vec3 cell(gridSpacingOffset * static_cast<float>(x) + gridOrigin.x, gridOrigin.y,
                              gridSpacingOffset * static_cast<float>(z) + gridOrigin.z);
      PickAndSpawn(RandomizedPosition(cell));
    }
}

void SpawnPrefabGrid::PickAndSpawn(const engine::Vec3& position) {
  if (const engine::Prefab* item = ListExtend::SelectRandom(itemsToPickFrom))
    engine::instantiate(*item, position, engine::Quat(1, 0, 0, 0));
}

}  // namespace game
