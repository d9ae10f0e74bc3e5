#pragma once
// The laser upgrade zone (see UpgradeZone): the character entering it raises `UpgradeOpenGun`.
#include "src/core/events/UpgradeGunEvents.h"
#include "src/ui/UpgradeZone.h"

namespace game {

class UpgradeGun final : public UpgradeZone<UpgradeGunEvents::UpgradeOpenGun>, public UpgradeGunEvents {
  ORE_COMPONENT(UpgradeGun)

 public:
  // Its channels (`UpgradeGun::<name>`) are inherited from UpgradeGunEvents.
};

}  // namespace game
