/*
 * Drives a mob through a chain of delayed calls: the start schedules the lunge, and the lunge
 * schedules the removal. The calls go by name, so the strings given to invoke must match the
 * operations registered in describe. Without a player the mob stops turning, yet the chain still
 * runs to its end.
 */
#include "src/world/LookPlayer.h"

#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(LookPlayer)

void LookPlayer::describe(engine::TypeBuilder<LookPlayer>& t) {
  t.field("_speedMove", &LookPlayer::_speedMove);
  t.field("_destroyEffect", &LookPlayer::_destroyEffect)
      .tooltip("Effect left behind when the mob disappears");
  t.field("_player", &LookPlayer::_player).tooltip("Found by the tag \"Player\" at start");
  t.op("JumpMobs", &LookPlayer::JumpMobs);
  t.op("DestroyMobs", &LookPlayer::DestroyMobs);
}

void LookPlayer::onStarted() {
  engine::Object* player = engine().findWithTag("Player");
  _player = player ? &player->transform() : nullptr;
  invoke("JumpMobs", kJumpDelay);
}

void LookPlayer::onPhysicsStep() {
  if (engine::Transform* p = _player.get()) transform().lookAt(p->position());
}

void LookPlayer::JumpMobs() {
  // The step follows the facing set by the latest physics step.
  transform().translate({0, 0, 1}, true);
  invoke("DestroyMobs", kDestroyDelay);
}

void LookPlayer::DestroyMobs() {
  const engine::Vec3 p = transform().position();
  engine::instantiate(_destroyEffect, p + engine::Vec3(0, 0, 1.2f), engine::Quat(1, 0, 0, 0));
  engine().destroy(object());
}

}  // namespace game
