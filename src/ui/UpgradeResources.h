#pragma once
// The resource upgrade zone's event channel.
#include "src/core/Channel.h"

namespace game {

class UpgradeResources {
 public:
  static inline Channel<> UpgradeOpenResources{"UpgradeResources", "UpgradeOpenResources"};
};

}  // namespace game
