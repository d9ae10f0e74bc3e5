#include "src/ui/UpgradeResources.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace game {

ORE_DEFINE_COMPONENT(UpgradeResources)

void UpgradeResources::describe(engine::TypeBuilder<UpgradeResources>& t) {
  t.field("playerContact", &UpgradeResources::playerContact).tooltip("True while the character is inside");
}

void UpgradeResources::onStarted() { playerContact = false; }

void UpgradeResources::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player") || playerContact) return;
  UpgradeOpenResources.raise();
  playerContact = true;
}

void UpgradeResources::onTriggerExit(engine::Collider& other) {
  if (other.object().compareTag("Player")) playerContact = false;
}

}  // namespace game
