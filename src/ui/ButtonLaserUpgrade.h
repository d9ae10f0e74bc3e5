#pragma once
// The laser purchase button's event channels.
#include "src/core/Channel.h"

namespace game {

class ButtonLaserUpgrade {
 public:
  /// 0.05 s after a laser purchase.
  static inline Channel<> OnUpgradeLaser{"ButtonLaserUpgrade", "OnUpgradeLaser"};
  /// Right after a laser purchase: every laser button re-checks its price.
  static inline Channel<> OnButtonLaserRestart{"ButtonLaserUpgrade", "OnButtonLaserRestart"};
};

}  // namespace game
