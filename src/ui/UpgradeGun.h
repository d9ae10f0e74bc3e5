#pragma once
// The laser upgrade zone: a trigger in the level. The character (an object tagged
// "Player") entering it raises `UpgradeOpenGun` once per visit; staying inside or other
// objects entering raise nothing, and leaving ends the visit.
#include "engine/core/Component.h"
#include "src/core/events/UpgradeGunEvents.h"

namespace engine {
class Collider;
}

namespace game {

class UpgradeGun final : public engine::Component, public UpgradeGunEvents {
  ORE_COMPONENT(UpgradeGun)

 public:
  // Its channels (`UpgradeGun::<name>`) are inherited from UpgradeGunEvents.

  /// True while the character is inside.
  bool playerContact = false;

  void onStarted() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};

}  // namespace game
