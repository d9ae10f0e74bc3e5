#pragma once
// A rigid body: makes its object (and the colliders on it and on its children without a
// body of their own) move under gravity, forces and contacts.
//
// - Dynamic bodies are moved by the physics world; after every step their transform holds
//   the new placement. Kinematic bodies (`isKinematic`) are moved only by code and push
//   dynamic bodies out of their way.
// - Moving the object's transform by code teleports the body at the next step (or query).
//   `setPosition`/`setRotation` teleport at once. `movePosition`/`moveRotation` move the
//   body during the next step, so it still collides and triggers on the way.
// - Forces and impulses apply in the next step. Velocities are world space; angular
//   velocity is in radians per second.
// - While the component is not active the body is out of the world; velocities set and
//   forces added meanwhile apply when it comes back.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons over one step
  Acceleration,    // metres per second squared over one step, whatever the mass
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array<std::pair<std::string_view, ForceMode>, 4> values{{
      {"Force", ForceMode::Force},
      {"Acceleration", ForceMode::Acceleration},
      {"Impulse", ForceMode::Impulse},
      {"VelocityChange", ForceMode::VelocityChange},
  }};
};

class RigidBody final : public Component {
  ORE_COMPONENT(RigidBody)

 public:
  /// The smallest mass a body takes (smaller values, zero and negative ones are raised to it).
  static constexpr float kMinMass = 1e-4f;

  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  /// Contacts and torques do not turn the body (code still can).
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  /// Linear and angular damping: the velocity shrinks by the factor 1 / (1 + drag * dt)
  /// per step, approximately.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& radiansPerSecond);

  /// The body's placement (its object's world position and rotation).
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  /// Moves the body to `p` during the next step. A dynamic body keeps the velocity it had
  /// before the move; a kinematic one pushes what it meets.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);

  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// A force through a world point, which also turns the body.
  void addForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::Force);
  /// A push away from an explosion at `center`: along the line from `center` lowered by
  /// `upwardsModifier` along world up to the body's position, with `force` at the centre
  /// falling linearly to 0 at `radius` (measured from `center`), nothing beyond. A radius of
  /// 0 or less pushes with the full force at any distance.
  void addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsWorld;
  void explosionOp(float force, Vec3 center, float radius, float upwardsModifier);
  void forceOp(Vec3 force);
  void impulseOp(Vec3 impulse);
  void apply(const Vec3& force, const Vec3* point, ForceMode mode);
  void applyTorque(const Vec3& torque, ForceMode mode);

  float mass_ = 1;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  // Kept while the body is out of the world; the world reads them when it comes back.
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  Vec3 pendingForce_{0}, pendingTorque_{0};
  Vec3 pendingImpulse_{0}, pendingAngularImpulse_{0};
  PhysicsWorld* world_ = nullptr;
  void* record_ = nullptr;
};

}  // namespace engine
