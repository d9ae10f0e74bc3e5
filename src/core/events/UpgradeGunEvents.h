#pragma once
// The channels the laser upgrade zone raises, declared apart from `UpgradeGun` so that a listener
// includes this header and not the sender's. `UpgradeGun` inherits them, so each is still
// `UpgradeGun::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct UpgradeGunEvents {
  /// The character entered the zone: open the laser panel.
  static inline Channel<> UpgradeOpenGun{"UpgradeGun", "UpgradeOpenGun"};
};

}  // namespace game
