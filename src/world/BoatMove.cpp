/*
 * Runs the arrival as a sequence held in two flags: a delayed call sets `moveBoat`, frames then
 * move the boat until it arrives, and `_jumpPl` lets the character's jump start once.
 */
#include "src/world/BoatMove.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace game {

ORE_DEFINE_COMPONENT(BoatMove)

void BoatMove::describe(engine::TypeBuilder<BoatMove>& t) {
  t.field("speed", &BoatMove::speed).tooltip("World units per second; 0 once arrived");
  t.field("_character", &BoatMove::_character).tooltip("The character, a child of the boat");
  t.field("endPosition", &BoatMove::endPosition).tooltip("World position where the character lands");
  t.field("jumpPower", &BoatMove::jumpPower);
  t.field("duration", &BoatMove::duration).tooltip("Seconds of the character's jump");
  t.field("animationPlay", &BoatMove::animationPlay);
  t.field("_jumpPl", &BoatMove::_jumpPl);
  t.field("moveBoat", &BoatMove::moveBoat);
  t.op("StartMoveBoat", &BoatMove::StartMoveBoat);
}

void BoatMove::onStarted() {
  _jumpPl = true;
  moveBoat = false;
  invoke("StartMoveBoat", kStartDelay);
}

void BoatMove::StartMoveBoat() { moveBoat = true; }

void BoatMove::onFrame() {
  if (!moveBoat) return;
  // The stop is not snapped to 0: from x 0.03, a step of 0.05 may end at -0.02, and the next frame
  // takes the arrival branch.
  if (transform().position().x > 0) {
    transform().translate({-speed * engine().time().deltaTime(), 0, 0}, true);
    return;
  }
  speed = 0;
  if (!_jumpPl) return;
  // Cleared before the jump starts, because this branch is reached again on every later frame.
  _jumpPl = false;
  if (engine::anim::Animator* a = animationPlay.get()) a->play("FallLoop");
  if (engine::Object* c = _character.get()) {
    // Detached first, as the landing point is a world position and the character should no longer
    // follow the boat.
    c->transform().setParent(nullptr, true);
    // On the ground the miner stands in its idle pose, unless a walk already changed it.
    const engine::Ref<engine::anim::Animator> animator = animationPlay;
    // The callback captures a copy of the handle instead of `this`, and looks the animator up
    // again on landing, so one that is gone by then is skipped.
    engine::tween::jump(c->transform(), endPosition, jumpPower, 1, duration)
        .ease(engine::tween::Ease::OutQuad)
        .onComplete([animator] {
          if (engine::anim::Animator* a = animator.get(); a && a->currentState() == "FallLoop")
            a->play("Idle");
        });
  }
}

}  // namespace game
