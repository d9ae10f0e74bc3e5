#pragma once
// A short-lived mob: it keeps facing the object tagged "Player" every physics step, lunges
// 1 unit forward 5.1 s after it starts ("JumpMobs"), and 0.5 s later ("DestroyMobs") leaves
// a copy of `_destroyEffect` 1.2 units further along world z and removes its object.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class LookPlayer final : public engine::Component {
  ORE_COMPONENT(LookPlayer)

 public:
  static constexpr float kJumpDelay = 5.1f;
  static constexpr float kDestroyDelay = 0.5f;

  float _speedMove = 0;
  engine::Prefab _destroyEffect;
  engine::Ref<engine::Transform> _player;

  void JumpMobs();
  void DestroyMobs();

  void onStarted() override;
  void onPhysicsStep() override;
};

}  // namespace game
