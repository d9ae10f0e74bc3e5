#pragma once
// Development mover: every frame it sets the body's velocity from the keyboard axes,
// (Horizontal × Speed, 0, Vertical × Speed). The vertical speed is zeroed every frame, so
// gravity never builds up on such a body.
#include "engine/core/Component.h"
#include "engine/physics/RigidBody.h"

namespace game {

class PlayerMover final : public engine::Component {
  ORE_COMPONENT(PlayerMover)

 public:
  float Speed = 0;
  engine::Ref<engine::RigidBody> rb;

  void onFrame() override;
};

}  // namespace game
