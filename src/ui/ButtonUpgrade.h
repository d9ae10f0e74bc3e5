#pragma once
// The upgrade button's event channels.
#include "src/core/Channel.h"

namespace game {

class ButtonUpgrade {
 public:
  /// 0.05 s after a purchase.
  static inline Channel<> OnUpgrade{"ButtonUpgrade", "OnUpgrade"};
  /// Right after a purchase: every button re-checks its price.
  static inline Channel<> OnButtonRestart{"ButtonUpgrade", "OnButtonRestart"};
};

}  // namespace game
