#include "src/ui/UpgradeGun.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace game {

ORE_DEFINE_COMPONENT(UpgradeGun)

void UpgradeGun::describe(engine::TypeBuilder<UpgradeGun>& t) {
  t.field("playerContact", &UpgradeGun::playerContact).tooltip("True while the character is inside");
}

void UpgradeGun::onStarted() { playerContact = false; }

void UpgradeGun::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player") || playerContact) return;
  UpgradeOpenGun.raise();
  playerContact = true;
}

void UpgradeGun::onTriggerExit(engine::Collider& other) {
  if (other.object().compareTag("Player")) playerContact = false;
}

}  // namespace game
