#pragma once
// The channels a resource piece raises, declared apart from `Collectibl` so that a listener
// includes this header and not the sender's. `Collectibl` inherits them, so each is still
// `Collectibl::<name>`, the name the trace and scene bindings use.
#include <cstdint>

#include "src/core/Channel.h"

namespace game {

struct CollectiblEvents {
  /// The piece's price in coins, when it lands in the delivery area.
  static inline Channel<std::int32_t> OnCoinCollect{"Collectibl", "OnCoinCollect"};
};

}  // namespace game
