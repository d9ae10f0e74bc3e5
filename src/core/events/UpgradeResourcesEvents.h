#pragma once
// The channels the resource upgrade zone raises, declared apart from `UpgradeResources` so that a
// listener includes this header and not the sender's. `UpgradeResources` inherits them, so each is
// still `UpgradeResources::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct UpgradeResourcesEvents {
  /// The character entered the zone: open the resource panel.
  static inline Channel<> UpgradeOpenResources{"UpgradeResources", "UpgradeOpenResources"};
};

}  // namespace game
