#pragma once
// The channels a dollar coin raises, declared apart from `DollarCoin` so that a listener includes
// this header and not the sender's. `DollarCoin` inherits them, so each is still
// `DollarCoin::<name>`, the name the trace and scene bindings use.
#include <cstdint>

#include "src/core/Channel.h"

namespace game {

struct DollarCoinEvents {
  /// The coin's value, when the player touches it.
  static inline Channel<std::int32_t> OnDollarCollect{"DollarCoin", "OnDollarCollect"};
};

}  // namespace game
