#pragma once
// The channels the laser raises, declared apart from `LazerCollision` so that a listener includes
// this header and not the sender's. `LazerCollision` inherits them, so each is still
// `LazerCollision::<name>`, the name the trace and scene bindings use.
#include <cstdint>

#include "src/core/Channel.h"

namespace game {

struct LazerCollisionEvents {
  /// The energy after a shot, or -1 after a refill at an energy pad.
  static inline Channel<std::int32_t> EnergyChanqed{"LazerCollision", "EnergyChanqed"};
  /// True when a shot is attempted with no energy left; false after a shot with energy,
  /// at activation and after a refill.
  static inline Channel<bool> EnergyNull{"LazerCollision", "EnergyNull"};
};

}  // namespace game
