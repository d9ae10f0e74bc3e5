#pragma once
// The dollar coin's event channel.
#include "src/core/Channel.h"

namespace game {

class DollarCoin {
 public:
  /// The coin's value, when the player touches it.
  static inline Channel<int> OnDollarCollect{"DollarCoin", "OnDollarCollect"};
};

}  // namespace game
