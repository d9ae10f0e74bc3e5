#pragma once
// An upgrade zone: a trigger in the level that opens an upgrade panel. The character (an
// object tagged "Player") entering it raises `Open` once per visit; staying inside or other
// objects entering raise nothing, and leaving ends the visit. UpgradeGun and
// UpgradeResources are this one zone under their two names, each with its own channel.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "src/core/Channel.h"

namespace game {

template <Channel<>& Open>
class UpgradeZone : public engine::Component {
 public:
  /// True while the character is inside.
  bool playerContact = false;

  void onStarted() override { playerContact = false; }
  void onTriggerEnter(engine::Collider& other) override {
    if (!other.object().compareTag("Player") || playerContact) return;
    Open.raise();
    playerContact = true;
  }
  void onTriggerExit(engine::Collider& other) override {
    if (other.object().compareTag("Player")) playerContact = false;
  }
};

}  // namespace game
