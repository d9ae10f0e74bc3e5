#pragma once
// The resource upgrade zone (see UpgradeZone): the character entering it raises
// `UpgradeOpenResources`.
#include "src/core/events/UpgradeResourcesEvents.h"
#include "src/ui/UpgradeZone.h"

namespace game {

class UpgradeResources final : public UpgradeZone<UpgradeResourcesEvents::UpgradeOpenResources>,
                               public UpgradeResourcesEvents {
  ORE_COMPONENT(UpgradeResources)

 public:
  // Its channels (`UpgradeResources::<name>`) are inherited from UpgradeResourcesEvents.
};

}  // namespace game
