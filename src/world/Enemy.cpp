/*
 * Runs a guard's sense, turn and walk loop once per frame. onFrame stores the result of detected
 * in noticing_, and when it is true turns the agent's transform and renews its destination.
 * Sensing tries the cheap distance test first and falls back to the cone and ray test. onStarted
 * supplies the agent, its transform and the turning speed, and without an agent the guard notices
 * nothing unless agentTransform was set some other way.
 */
#include "src/world/Enemy.h"

#include "engine/core/DebugLines.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

ORE_DEFINE_COMPONENT(Enemy)

void Enemy::describe(engine::TypeBuilder<Enemy>& t) {
  t.field("ViewAngle", &Enemy::ViewAngle)
      .range(0, 360)
      .tooltip("Full opening angle of the view cone, degrees");
  t.field("ViewDistance", &Enemy::ViewDistance).tooltip("Reach of the view cone and the line of sight");
  t.field("DetectionDistance", &Enemy::DetectionDistance)
      .tooltip("Noticed within this distance whatever the view");
  t.field("EnemyEye", &Enemy::EnemyEye).tooltip("Origin and forward of the view cone");
  t.field("Target", &Enemy::Target);
  t.field("agent", &Enemy::agent).tooltip("Found on the object at start");
  t.field("rotationSpeed", &Enemy::rotationSpeed).tooltip("Degrees per second, from the agent at start");
  t.field("agentTransform", &Enemy::agentTransform);
  t.field("drawViewLines", &Enemy::drawViewLines).tooltip("Draws the view cone's edges as debug lines");
}

void Enemy::onStarted() {
  agent = getComponent<engine::NavMeshAgent>();
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  // This component turns the enemy itself.
  a->updateRotation = false;
  rotationSpeed = a->angularSpeed;
  agentTransform = &a->transform();
}

void Enemy::onFrame() {
  // The two references are tested first because detected and RotateToTarget dereference them
  // unchecked. A missing target also resets noticing_ to false.
  noticing_ = Target && agentTransform && detected();
  if (noticing_) {
    RotateToTarget(engine().time().deltaTime());
    MoveToTarget();
  }
  if (drawViewLines) DrawViewState();
}

bool Enemy::detected() const {
  const float d = glm::distance(Target->position(), agentTransform->position());
  // Within DetectionDistance the view test is skipped altogether, so walls and facing do not
  // matter there and no ray is cast.
  return d <= DetectionDistance || IsInView();
}

bool Enemy::IsInView() const {
  const engine::Transform* eye = EnemyEye.get();
  const engine::Transform* target = Target.get();
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  if (!eye || !target || !world) return false;
  const engine::Vec3 from = eye->position();
  const engine::Vec3 toTarget = target->position() - from;
  // Half the opening lies on either side of forward: a ViewAngle of 90 accepts angles below 45,
  // and exactly 45 is outside.
  const float a = engine::math::angle(eye->forward(), toTarget);
  // Outside the view cone or too far, what the ray would hit does not matter. A ray brings
  // the physics up to date with moved things first; that still happens here, so that they
  // reach the physics at the same points of the frame as with the ray.
  if (!(a < ViewAngle / 2 && glm::length(toTarget) <= ViewDistance)) {
    // A target right on the eye, or a reach of zero, gets no sync here.
    if (glm::length(toTarget) > 1e-12f && ViewDistance > 0) world->syncTransforms();
    return false;
  }
  engine::RaycastHit hit;
  if (!world->raycast(from, toTarget, hit, ViewDistance)) return false;
  // The nearest hit must carry Target's own transform. A collider on another transform, even a
  // child of Target, counts as blocking the view.
  return &hit.collider->transform() == target;
}

void Enemy::RotateToTarget(float dt) {
  engine::Vec3 dir = Target->position() - agentTransform->position();
  // Dropping the height difference keeps the guard upright when the target stands higher or lower.
  // A target straight above or below then leaves a zero vector, which gives no direction to face,
  // so the turn is skipped.
  dir.y = 0;
  if (dir == engine::Vec3(0)) return;
  const engine::Quat look = engine::math::lookRotation(dir, {0, 1, 0});
  // The turn is limited per frame: at 120 degrees per second and a 0.02 s frame it is at most 2.4
  // degrees.
  agentTransform->setRotation(
      engine::math::rotateTowards(agentTransform->rotation(), look, rotationSpeed * dt));
}

void Enemy::MoveToTarget() {
  // The destination is renewed in each noticing frame and is not cleared afterwards.
  if (engine::NavMeshAgent* a = agent.get()) a->setDestination(Target->position());
}

void Enemy::DrawViewState() const {
  const engine::Transform* eye = EnemyEye.get();
  if (!eye) return;
  const engine::Vec3 from = eye->position();
  const engine::Vec3 forward = eye->forward();
  auto& lines = engine::DebugLines::current();
  // The two signs give the left and right edge, at plus and minus 45 degrees for a ViewAngle of
  // 90, both turned about the world's vertical.
  for (float sign : {1.0f, -1.0f}) {
    const engine::Vec3 edge = engine::math::angleAxis(sign * ViewAngle / 2, {0, 1, 0}) * forward;
    lines.drawRay(from, edge * ViewDistance, kViewColor);
  }
}

}  // namespace game
