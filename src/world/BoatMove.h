#pragma once
// The arrival boat. 0.5 s after it starts ("StartMoveBoat") it sails along its own left
// axis at `speed` until its world x is 0 or less; then it stops (speed 0) and, once only,
// the character plays "FallLoop", leaves the boat (keeping its world place) and jumps to
// `endPosition` (one hop of `jumpPower`, `duration` seconds, ease-out quadratic). On
// landing the character plays "Idle" if it still shows "FallLoop".
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class BoatMove final : public engine::Component {
  ORE_COMPONENT(BoatMove)

 public:
  static constexpr float kStartDelay = 0.5f;

  float speed = 2.5f;
  engine::Ref<engine::Object> _character;
  engine::Vec3 endPosition{0};
  float jumpPower = 0;
  float duration = 0;
  engine::Ref<engine::anim::Animator> animationPlay;
  /// True until the character has jumped.
  bool _jumpPl = true;
  /// Set once the boat is released.
  bool moveBoat = false;

  void StartMoveBoat();

  void onStarted() override;
  void onFrame() override;
};

}  // namespace game
