#pragma once
// Removes its own object `destroyTime` seconds of game time after it starts.
#include "engine/core/Component.h"

namespace game {

class DestroyGO final : public engine::Component {
  ORE_COMPONENT(DestroyGO)

 public:
  float destroyTime = 0;

  void onStarted() override;
};

}  // namespace game
