#pragma once
// At start, copies `itemToSpread` `numItemsToSpawn` times at random offsets in a box of
// half-size (itemXSpread, itemYSpread, itemZSpread) around its own world position; each copy
// keeps the template's own rotation. Offsets are drawn x, y, z per copy.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class ItemAreaSpawner final : public engine::Component {
  ORE_COMPONENT(ItemAreaSpawner)

 public:
  engine::Prefab itemToSpread;
  std::int32_t numItemsToSpawn = 10;
  float itemXSpread = 10;
  float itemYSpread = 0;
  float itemZSpread = 10;

  void onStarted() override;

 private:
  /// False when the copy was refused (the scene's object budget is reached).
  bool SpreadItem();
};

}  // namespace game
