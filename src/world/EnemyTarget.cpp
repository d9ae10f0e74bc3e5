/*
 * Connects guard and player once at start, and leaves the guard's Target untouched when the Enemy
 * component or the tagged object is absent.
 */
#include "src/world/EnemyTarget.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "src/world/Enemy.h"

namespace game {

ORE_DEFINE_COMPONENT(EnemyTarget)

void EnemyTarget::describe(engine::TypeBuilder<EnemyTarget>&) {}

void EnemyTarget::onStarted() {
  Enemy* guard = getComponent<Enemy>();
  engine::Object* player = engine().findWithTag("Player");
  if (guard && player) guard->Target = &player->transform();
}

}  // namespace game
