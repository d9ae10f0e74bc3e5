#pragma once
// The resource piece's event channel.
#include "src/core/Channel.h"

#include <cstdint>

namespace game {

class Collectibl {
 public:
  /// The piece's price in coins, when it lands in the delivery area.
  static inline Channel<std::int32_t> OnCoinCollect{"Collectibl", "OnCoinCollect"};
};

}  // namespace game
