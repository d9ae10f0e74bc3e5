/*
 * Times the claw animation against the jump by scheduling Lunge under its registered name,
 * kJumpDelay minus lead seconds after start. A lead longer than the delay gives a wait of zero,
 * not a negative one.
 */
#include "src/world/CrabLook.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "src/world/LookPlayer.h"

namespace game {

ORE_DEFINE_COMPONENT(CrabLook)

void CrabLook::describe(engine::TypeBuilder<CrabLook>& t) {
  t.field("lead", &CrabLook::lead)
      .range(0, LookPlayer::kJumpDelay)
      .tooltip("Seconds the claws go up before the lunge");
  t.op("Lunge", &CrabLook::Lunge);
}

void CrabLook::onStarted() { invoke("Lunge", std::max(0.0f, LookPlayer::kJumpDelay - lead)); }

void CrabLook::Lunge() {
  if (auto* a = getComponent<engine::anim::Animator>()) a->play("Lunge");
}

}  // namespace game
