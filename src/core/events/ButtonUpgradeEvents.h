#pragma once
// The channels a resource upgrade button raises, declared apart from `ButtonUpgrade` so that a
// listener includes this header and not the sender's. `ButtonUpgrade` inherits them, so each is
// still `ButtonUpgrade::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct ButtonUpgradeEvents {
  /// 0.05 s after a purchase.
  static inline Channel<> OnUpgrade{"ButtonUpgrade", "OnUpgrade"};
  /// Right after a purchase: every button re-checks its price.
  static inline Channel<> OnButtonRestart{"ButtonUpgrade", "OnButtonRestart"};
};

}  // namespace game
