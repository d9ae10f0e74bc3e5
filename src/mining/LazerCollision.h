#pragma once
// The laser's event channels.
#include "src/core/Channel.h"

#include <cstdint>

namespace game {

class LazerCollision {
 public:
  /// The energy after a shot, or -1 after a refill at an energy pad.
  static inline Channel<std::int32_t> EnergyChanqed{"LazerCollision", "EnergyChanqed"};
  /// True when a shot is attempted with no energy left.
  static inline Channel<bool> EnergyNull{"LazerCollision", "EnergyNull"};
};

}  // namespace game
