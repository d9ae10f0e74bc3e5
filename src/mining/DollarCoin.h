#pragma once
// The dollar coin's event channel.
#include "src/core/Channel.h"

#include <cstdint>

namespace game {

class DollarCoin {
 public:
  /// The coin's value, when the player touches it.
  static inline Channel<std::int32_t> OnDollarCollect{"DollarCoin", "OnDollarCollect"};
};

}  // namespace game
