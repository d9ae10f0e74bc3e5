#pragma once
// The departure boat, as far as the player controller drives it: `_floatBoat` is set when
// the character's trigger touches the boat. The sailing belongs to the level-finish module
// of the world subsystem.
#include "engine/core/Component.h"

namespace game {

class BoatFinish final : public engine::Component {
  ORE_COMPONENT(BoatFinish)

 public:
  /// True once the character is aboard.
  bool _floatBoat = false;
};

inline ORE_DEFINE_COMPONENT(BoatFinish)

inline void BoatFinish::describe(engine::TypeBuilder<BoatFinish>& t) {
  t.field("_floatBoat", &BoatFinish::_floatBoat);
}

}  // namespace game
