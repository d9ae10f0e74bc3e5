#pragma once
// Throws a freshly created fragment once: when the component starts, its rigid body gets an
// explosion push of strength 200 and radius 200 from one unit below and one unit in front
// of it, so it flies up and toward negative z. A fragment without a Debris component gets
// one, so thrown fragments clear themselves away like shatter cubes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RigidBody;
}

namespace game {

class BrokenForce final : public engine::Component {
  ORE_COMPONENT(BrokenForce)

 public:
  /// The object's own rigid body, found at start.
  engine::Ref<engine::RigidBody> _rigidbody;
  /// World up plus world back, set at start.
  engine::Vec3 moveDirection{0};

  void onStarted() override;
};

}  // namespace game
