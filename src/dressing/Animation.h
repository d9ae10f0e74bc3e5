#pragma once
// Plays "ChestIdle" on its object's animator at start; ChangeAnimation switches to another
// state unless that state is the one this component played last (so repeated calls do not
// restart it).
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace game {

class Animation final : public engine::Component {
  ORE_COMPONENT(Animation)

 public:
  engine::Ref<engine::anim::Animator> animationPlay;
  std::string currentAnimation;

  void ChangeAnimation(std::string animation);

  void onStarted() override;
};

}  // namespace game
