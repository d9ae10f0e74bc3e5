/*
 * Defines the laser zone component and describes its contact flag, inherited from UpgradeZone.
 */
#include "src/ui/UpgradeGun.h"

namespace game {

ORE_DEFINE_COMPONENT(UpgradeGun)

void UpgradeGun::describe(engine::TypeBuilder<UpgradeGun>& t) {
  t.field("playerContact", &UpgradeGun::playerContact).tooltip("True while the character is inside");
}

}  // namespace game
