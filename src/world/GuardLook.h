#pragma once
// How a guard looks alive: on the guard's figure (a child of the object with the `Enemy`),
// it plays the figure's animator states from what the guard does, and draws the guard's
// sight as a fan on the ground.
//
// States: "Alert" for `alertTime` seconds when the guard starts noticing its target, then
// "Chase" while it still notices it and "Walk" or "Idle" when it does not (walking while
// its agent moves faster than `walkSpeed`). A state is asked for only when it changes.
//
// The fan: at start `sight`'s mesh becomes a flat sector of the enemy's ViewAngle and of
// ViewDistance in radius, lying `sightHeight` above the figure's feet and pointing along
// the enemy's forward; the enemy's own debug lines are turned off. It is `calmColor` while
// the guard does not notice its target and `alarmColor` while it does. Only looks change:
// nothing here moves the guard or changes what it notices.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::anim {
class Animator;
}
namespace engine {
class Mesh;
}
namespace engine::gfx {
class MeshRenderer;
}  // namespace engine::gfx

namespace game {

class Enemy;

class GuardLook final : public engine::Component {
  ORE_COMPONENT(GuardLook)

 public:
  engine::Ref<engine::gfx::MeshRenderer> sight;
  engine::Color calmColor{0.87f, 0.95f, 1, 0.55f};
  engine::Color alarmColor{1, 0.55f, 0.1f, 0.7f};
  float alertTime = 0.45f;
  float walkSpeed = 0.3f;
  float sightHeight = 0.06f;

  /// The fan's triangles for a full opening of `angle` degrees and a radius of 1: a centre
  /// and an arc of `segments` steps, facing up (clockwise seen from above), its vertex
  /// colours faint at the centre and full on the arc.
  static std::shared_ptr<engine::Mesh> fanMesh(float angle, int segments);

  void onStarted() override;
  void onFrame() override;

 private:
  void show(const char* state);
  engine::Ref<Enemy> enemy_;
  engine::Ref<engine::anim::Animator> animator_;
  const char* state_ = nullptr;
  bool noticed_ = false;
  float alertLeft_ = 0;
};

}  // namespace game
