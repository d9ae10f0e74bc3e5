#pragma once
// The laser upgrade zone's event channel.
#include "src/core/Channel.h"

namespace game {

class UpgradeGun {
 public:
  static inline Channel<> UpgradeOpenGun{"UpgradeGun", "UpgradeOpenGun"};
};

}  // namespace game
