#pragma once
// The simple collector: a joystick-driven character that takes the pieces of a pile
// (a zone tagged "Fill" with an Area) when it walks into it and puts them down in a drop
// area (tagged "Empty").
//
// - Pieces ride on its back in a column that rises by 1/6 per piece from a height of 1.
// - One hand-over at a time (`isInTrigger`); leaving any zone, or standing in a pile that
//   is down to its last piece, allows the next one.
// - The pile's Area finds the collector through `Singleton<Player>::Instance(registry)`.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "src/core/Singleton.h"

namespace engine {
class Collider;
class Object;
class RigidBody;
class Transform;
namespace anim {
class Animator;
}
namespace ui {
class FloatingJoystick;
}
}  // namespace engine

namespace game {

class Player final : public Singleton<Player> {
  ORE_COMPONENT(Player)

 public:
  /// World units per second at full deflection.
  float _moveSpeed = 0;
  /// Largest turn per physics step, in radians.
  float _rotateSpeed = 0;
  engine::Ref<engine::ui::FloatingJoystick> joystickPlayer;
  /// Carried pieces, in pickup order.
  std::vector<engine::Ref<engine::Transform>> collectibles;
  /// Mining effect shown while standing in a pile.
  engine::Ref<engine::Object> minerFx;
  /// A hand-over with an area is running.
  bool isInTrigger = false;
  engine::Ref<engine::anim::Animator> animationPlay;
  std::string currentAnimation;
  engine::Ref<engine::RigidBody> _rigidbody;

  void CollectObj(engine::Ref<engine::Transform> obj);
  void ChangeAnimation(const std::string& animation);
  void MoveCharacter(engine::Vec3 moveDirection);
  void RotateCharacter(engine::Vec3 moveDirection);

  void onStarted() override;
  void onPhysicsStep() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  engine::Routine RemoveObjCoroutine(engine::Ref<engine::Transform> area);
};

}  // namespace game
