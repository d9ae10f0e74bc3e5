/*
 * Defines the resource zone component; its one described field is the contact flag UpgradeZone
 * resets at start.
 */
#include "src/ui/UpgradeResources.h"

namespace game {

ORE_DEFINE_COMPONENT(UpgradeResources)

void UpgradeResources::describe(engine::TypeBuilder<UpgradeResources>& t) {
  t.field("playerContact", &UpgradeResources::playerContact).tooltip("True while the character is inside");
}

}  // namespace game
