/*
 * Gives a component its rigid-body behaviour by keeping settings in its own fields and forwarding
 * them to a Bullet body while one exists. Enabling the component registers it with the world
 * service; from then on, setters store the value first and then tell the world, which reads it
 * back from the component. Velocities, forces and torques go straight to the Bullet body when
 * there is one, and are otherwise held in fields. Placement is read from the transform, never from
 * Bullet.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Records.h"

namespace engine {
namespace {
// Null when there is no record or the record holds no body yet, so callers need only one check
// before falling back to the stored fields.
btRigidBody* bodyOf(void* record) {
  return record ? static_cast<physics::BodyRecord*>(record)->body.get() : nullptr;
}
}  // namespace

ORE_DEFINE_COMPONENT(RigidBody)

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  // Properties bind to the accessors rather than the fields, so a value set through them is
  // clamped and passed to the world like one set from code.
  t.property("mass", &RigidBody::mass, &RigidBody::setMass);
  t.property("isKinematic", &RigidBody::isKinematic, &RigidBody::setIsKinematic)
      .tooltip("Moved by code only; pushes dynamic bodies");
  t.property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity);
  t.property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation);
  t.property("drag", &RigidBody::drag, &RigidBody::setDrag);
  t.property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag);
  t.property("velocity", &RigidBody::velocity, &RigidBody::setVelocity);
  t.property("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity)
      .tooltip("Radians per second");
  t.op("AddForce", &RigidBody::forceOp);
  t.op("AddImpulse", &RigidBody::impulseOp);
  t.op("AddExplosionForce", &RigidBody::explosionOp);
  t.op("WakeUp", &RigidBody::wakeUp);
  t.op("Sleep", &RigidBody::sleep);
}

RigidBody::~RigidBody() {
  if (world_) world_->remove(*this);
}

// Without a physics service nothing is registered, and the component goes on working on its stored
// fields and transform.
void RigidBody::onEnabled() {
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->add(*this);
}

void RigidBody::onDisabled() {
  if (world_) world_->remove(*this);
}

void RigidBody::setMass(float mass) {
  mass_ = mass;
  if (world_) world_->settingsChanged(*this);
}

void RigidBody::setIsKinematic(bool kinematic) {
  // An unchanged value returns early, sparing the world a needless settings update.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (world_) world_->settingsChanged(*this);
}

void RigidBody::setUseGravity(bool use) {
  useGravity_ = use;
  if (world_) world_->settingsChanged(*this);
}

void RigidBody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (world_) world_->settingsChanged(*this);
}

void RigidBody::setDrag(float drag) {
  // Negative drag becomes 0, and so does NaN, because the comparison with 0 fails and std::max
  // then returns its first argument.
  drag_ = std::max(0.0f, drag);
  if (world_) world_->settingsChanged(*this);
}

void RigidBody::setAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  if (world_) world_->settingsChanged(*this);
}

Vec3 RigidBody::velocity() const {
  if (btRigidBody* b = bodyOf(record_)) return physics::toVec(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
  velocity_ = v;
  if (btRigidBody* b = bodyOf(record_); b && !isKinematic_) {
    b->setLinearVelocity(physics::toBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect until something else woke it.
    b->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* b = bodyOf(record_)) return physics::toVec(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = bodyOf(record_); b && !isKinematic_) {
    b->setAngularVelocity(physics::toBt(w));
    b->activate(true);
  }
}

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }

void RigidBody::setPosition(const Vec3& p) {
  transform().setPosition(p);
  // Must follow the transform write, since the call passes only the body and not the new position.
  if (world_) world_->teleport(*this);
}

void RigidBody::setRotation(const Quat& q) {
  transform().setRotation(q);
  if (world_) world_->teleport(*this);
}

// With a record, the target is only noted there and the transform stays unchanged for now, so
// position() still returns the old place. A second call before the request is used replaces the
// first.
void RigidBody::movePosition(const Vec3& p) {
  if (!record_) {
    transform().setPosition(p);
    return;
  }
  auto* r = static_cast<physics::BodyRecord*>(record_);
  r->hasMovePosition = true;
  r->movePosition = p;
}

void RigidBody::moveRotation(const Quat& q) {
  if (!record_) {
    transform().setRotation(q);
    return;
  }
  auto* r = static_cast<physics::BodyRecord*>(record_);
  r->hasMoveRotation = true;
  r->moveRotation = glm::normalize(q);
}

void RigidBody::apply(const Vec3& force, const Vec3* point, ForceMode mode) {
  // Pushes on a kinematic body are dropped, not queued, so they do not reappear if it later
  // becomes dynamic.
  if (isKinematic_) return;
  const float m = std::max(mass_, kMinMass);
  const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  // These two modes ignore mass: multiplying by it cancels the later division. With mass 2, a
  // VelocityChange of 3 becomes an impulse of 6, which changes the velocity by 3.
  const Vec3 f = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? force * m : force;
  btRigidBody* b = bodyOf(record_);
  if (b) {
    // Bullet wants the point as a world-space offset from the body, not as a position; a zero
    // offset gives no spin.
    const btVector3 rel = point ? physics::toBt(*point - position()) : btVector3(0, 0, 0);
    if (impulse)
      b->applyImpulse(physics::toBt(f), rel);
    else
      b->applyForce(physics::toBt(f), rel);
    b->activate(true);
    return;
  }
  (impulse ? pendingImpulse_ : pendingForce_) += f;
  // With no body yet, the turning effect is worked out now, from the current position. An offset
  // of (1,0,0) and a force of (0,2,0) add (0,0,2).
  if (point) (impulse ? pendingAngularImpulse_ : pendingTorque_) += glm::cross(*point - position(), f);
}

void RigidBody::applyTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = bodyOf(record_);
  // Acceleration and velocity change act on the angular velocity directly, whatever the
  // body's inertia.
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
    // Acceleration is applied as one fixed step's worth of velocity: at a step of 0.02 s, 10 adds
    // 0.2 radians per second.
    const float dt = mode == ForceMode::Acceleration ? engine().time().fixedDeltaTime() : 1.0f;
    setAngularVelocity(angularVelocity() + torque * dt);
    return;
  }
  if (b) {
    if (mode == ForceMode::Impulse)
      b->applyTorqueImpulse(physics::toBt(torque));
    else
      b->applyTorque(physics::toBt(torque));
    b->activate(true);
    return;
  }
  (mode == ForceMode::Impulse ? pendingAngularImpulse_ : pendingTorque_) += torque;
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) { apply(force, nullptr, mode); }
void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode) {
  apply(force, &point, mode);
}
void RigidBody::addTorque(const Vec3& torque, ForceMode mode) { applyTorque(torque, mode); }

void RigidBody::addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  const Vec3 p = position();
  float falloff = 1;
  // A radius of zero or less means no distance limit and full force everywhere. Otherwise force
  // fades linearly: at distance 4 of radius 10 the falloff is 0.6, so a force of 500 pushes with
  // 300.
  if (radius > 0) {
    const float d = glm::length(p - center);
    if (d > radius) return;
    falloff = 1 - d / radius;
  }
  // Lowering the centre tilts the push upwards; the falloff above still uses the real centre.
  Vec3 dir = p - (center - math::up() * upwardsModifier);
  const float len = glm::length(dir);
  // A body right at the lowered centre has no direction to normalise, so it is pushed straight up
  // instead of dividing by zero.
  dir = len > 1e-6f ? dir / len : math::up();
  addForce(dir * (force * falloff), mode);
}

void RigidBody::explosionOp(float force, Vec3 center, float radius, float upwardsModifier) {
  addExplosionForce(force, center, radius, upwardsModifier);
}
void RigidBody::forceOp(Vec3 force) { addForce(force); }
void RigidBody::impulseOp(Vec3 impulse) { addForce(impulse, ForceMode::Impulse); }

bool RigidBody::isSleeping() const {
  btRigidBody* b = bodyOf(record_);
  // False without a body and for kinematic bodies, whatever Bullet's activation state says.
  return b && !isKinematic_ && !b->isActive();
}

void RigidBody::wakeUp() {
  if (btRigidBody* b = bodyOf(record_)) b->activate(true);
}

void RigidBody::sleep() {
  btRigidBody* b = bodyOf(record_);
  if (!b || isKinematic_) return;
  // Velocities are cleared first so that the body does not resume its old motion when woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
