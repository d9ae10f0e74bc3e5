#pragma once
// At start, copies one randomly chosen template of `itemsToPickFrom` at its own world
// position and rotation.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class PickItem final : public engine::Component {
  ORE_COMPONENT(PickItem)

 public:
  std::vector<engine::Prefab> itemsToPickFrom;

  void onStarted() override;

 private:
  void Pick();
};

}  // namespace game
