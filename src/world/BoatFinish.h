#pragma once
// The departure boat: once the character is aboard (`_floatBoat`, set by the player
// controller) it sails along its own left axis at `speed` for the rest of the level.
#include "engine/core/Component.h"

namespace game {

class BoatFinish final : public engine::Component {
  ORE_COMPONENT(BoatFinish)

 public:
  float speed = 3;
  bool _floatBoat = false;

  void onStarted() override;
  void onFrame() override;
};

}  // namespace game
