#pragma once
// Colliders: the shapes objects touch each other and are found with.
//
// - A collider belongs to the nearest RigidBody on its own object or its parents
//   (`attachedRigidbody()`); without one it is static level geometry.
// - The object's world scale applies to the shape (boxes per axis; spheres by the largest
//   axis; capsules along their axis for the height and by the larger other axis for the
//   radius; meshes per axis).
// - A trigger (`isTrigger`) reports enter, stay and exit instead of colliding, when at least
//   one of the two colliders has a body (see docs/physics.md for the order of callbacks).
// - While the collider is not active (disabled, or its object inactive) it takes no part
//   in contacts or queries.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

/// A collider's shape in its object's local space, before the world scale is applied.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::Box;
  Vec3 center{0};
  Vec3 size{1};                // box: full edge lengths
  float radius = 0.5f;         // sphere, capsule
  float height = 2;            // capsule: total, caps included
  int direction = 1;           // capsule axis: 0 = X, 1 = Y, 2 = Z
  std::shared_ptr<Mesh> mesh;  // meshes (null: no shape)
};

class Collider : public Component {
  ORE_COMPONENT(Collider)

 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);

  /// The body this collider moves with, or null for a static collider.
  RigidBody* attachedRigidbody() const;
  /// The world-space box around the shape (zero size at the object's position for an
  /// empty mesh).
  Bounds bounds() const;
  /// The point of the shape nearest to `point`: `point` itself when it is inside or on
  /// the shape. A triangle mesh has no inside: the nearest point of its surface. Mesh
  /// colliders answer only while active (otherwise `point`). Without `withRounding` a
  /// convex mesh is the bare hull of its vertices, without its 1 cm rounding (tools that
  /// test whether a point lies inside the hull itself).
  Vec3 closestPoint(const Vec3& point, bool withRounding = true) const;
  /// World-space triangles covering the shape (spheres and capsules approximated), for
  /// navigation baking and debug drawing.
  void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const;

  /// The order colliders were created in; queries list colliders in this order.
  std::uint64_t creationIndex() const { return creationIndex_; }
  /// What the shape is now (in local space).
  virtual ColliderShape shape() const = 0;

 protected:
  Collider();
  /// Subclasses call this after any change to their shape.
  void shapeChanged();
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  std::uint64_t creationIndex_ = 0;
  PhysicsWorld* world_ = nullptr;  // set while registered
  void* record_ = nullptr;         // the world's bookkeeping for this collider
};

}  // namespace engine
