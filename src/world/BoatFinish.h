#pragma once
// The departure boat, as far as the player controller needs it: `_floatBoat` is set when
// the character's trigger touches the boat.
#include "engine/core/Component.h"

namespace game {

class BoatFinish final : public engine::Component {
  ORE_COMPONENT(BoatFinish)

 public:
  /// True once the character is aboard.
  bool _floatBoat = false;
};

}  // namespace game
