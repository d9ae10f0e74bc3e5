/*
 * Offers the scene reload as an op for a button and keeps no state of its own.
 */
#include "src/ui/RestartLevelGame.h"

#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(RestartLevelGame)

void RestartLevelGame::describe(engine::TypeBuilder<RestartLevelGame>& t) {
  t.op("RestartLevels", &RestartLevelGame::RestartLevels);
}

void RestartLevelGame::RestartLevels() { engine().reloadActiveScene(); }

}  // namespace game
