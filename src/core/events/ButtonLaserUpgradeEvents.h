#pragma once
// The channels a laser upgrade button raises, declared apart from `ButtonLaserUpgrade` so that a
// listener includes this header and not the sender's. `ButtonLaserUpgrade` inherits them, so each
// is still `ButtonLaserUpgrade::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct ButtonLaserUpgradeEvents {
  /// 0.05 s after a laser purchase.
  static inline Channel<> OnUpgradeLaser{"ButtonLaserUpgrade", "OnUpgradeLaser"};
  /// Right after a laser purchase: every laser button re-checks its price.
  static inline Channel<> OnButtonLaserRestart{"ButtonLaserUpgrade", "OnButtonLaserRestart"};
};

}  // namespace game
