/*
 * Plays animator states by name and remembers the last name requested, so a repeated request is
 * dropped before it reaches the animator.
 */
#include "src/dressing/Animation.h"

#include "engine/core/Object.h"

namespace game {

ORE_DEFINE_COMPONENT(Animation)

void Animation::describe(engine::TypeBuilder<Animation>& t) {
  t.field("animationPlay", &Animation::animationPlay).tooltip("Found on the object at start");
  t.field("currentAnimation", &Animation::currentAnimation);
  t.op("ChangeAnimation", &Animation::ChangeAnimation);
}

void Animation::onStarted() {
  animationPlay = getComponent<engine::anim::Animator>();
  // Cleared first, because a stored "ChestIdle" would make the next call return early and play
  // nothing.
  currentAnimation.clear();
  ChangeAnimation("ChestIdle");
}

void Animation::ChangeAnimation(std::string animation) {
  if (animation == currentAnimation) return;
  if (engine::anim::Animator* a = animationPlay.get()) a->play(animation);
  currentAnimation = std::move(animation);
}

}  // namespace game
