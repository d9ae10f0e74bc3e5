#pragma once
// The resource upgrade zone: a trigger in the level. The character (an object tagged
// "Player") entering it raises `UpgradeOpenResources` once per visit; staying inside or other
// objects entering raise nothing, and leaving ends the visit.
#include "engine/core/Component.h"
#include "src/core/events/UpgradeResourcesEvents.h"

namespace engine {
class Collider;
}

namespace game {

class UpgradeResources final : public engine::Component, public UpgradeResourcesEvents {
  ORE_COMPONENT(UpgradeResources)

 public:
  // Its channels (`UpgradeResources::<name>`) are inherited from UpgradeResourcesEvents.

  /// True while the character is inside.
  bool playerContact = false;

  void onStarted() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};

}  // namespace game
