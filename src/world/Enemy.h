#pragma once
// A guard that walks on the navigation mesh. Every frame it checks whether it notices its
// `Target`: within `DetectionDistance` of its agent in any direction, or in view (strictly
// inside the cone of `ViewAngle` around `EnemyEye`'s forward, within `ViewDistance`, with a
// ray from the eye hitting `Target` itself first). While it does, it turns toward the target
// about the vertical (at most `rotationSpeed` degrees per second) and sends its agent to the
// target's position; when it loses the target the agent walks on to the last position.
// Every frame it also draws its view cone's two edges as yellow debug lines, unless
// `drawViewLines` is off (a guard whose sight is drawn on the ground turns it off).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class Enemy final : public engine::Component {
  ORE_COMPONENT(Enemy)

 public:
  /// Colour of the view cone's debug lines.
  static constexpr engine::Color kViewColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

  float ViewAngle = 90;
  float ViewDistance = 15;
  float DetectionDistance = 3;
  engine::Ref<engine::Transform> EnemyEye;
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::NavMeshAgent> agent;
  float rotationSpeed = 0;
  engine::Ref<engine::Transform> agentTransform;
  bool drawViewLines = true;

  /// Whether this frame's check noticed `Target` (false before the first frame).
  bool noticing() const { return noticing_; }

  /// True when `Target` is in the view cone with a clear line of sight.
  bool IsInView() const;

  void onStarted() override;
  void onFrame() override;

 private:
  bool detected() const;
  void RotateToTarget(float dt);
  void MoveToTarget();
  void DrawViewState() const;
  bool noticing_ = false;
};

}  // namespace game
