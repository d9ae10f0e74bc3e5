#pragma once
// Shape geometry in world space, in the engine's own maths (no physics library): where a
// collider's scaled shape sits, its nearest points and boxes, and its triangles.
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

/// A collider's shape with the object's world placement and scale applied.
struct WorldShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 position{0};  // world position of the shape's centre (meshes: the object's origin)
  Quat rotation{1, 0, 0, 0};
  Vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;     // sphere, capsule
  float halfSegment = 0;   // capsule: half the length of the segment between the cap centres
  int axis = 1;            // capsule
  Vec3 scale{1};           // meshes
  const Mesh* mesh = nullptr;

  /// The capsule's segment ends.
  Vec3 segmentA() const;
  Vec3 segmentB() const;
};

WorldShape worldShape(const ColliderShape& shape, const Transform& transform);
/// The same with the placement given directly (the object's world position, rotation and
/// scale).
WorldShape worldShape(const ColliderShape& shape, const Vec3& position, const Quat& rotation,
                      const Vec3& scale);

/// Nearest point of a solid box (`point` itself when inside).
Vec3 closestPointOnBox(const Vec3& point, const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
Vec3 closestPointOnSegment(const Vec3& point, const Vec3& a, const Vec3& b);
Vec3 closestPointOnTriangle(const Vec3& point, const Vec3& a, const Vec3& b, const Vec3& c);
/// Nearest point of a box, sphere or capsule; meshes are not handled here.
Vec3 closestPointOnPrimitive(const WorldShape& shape, const Vec3& point);
/// Whether two solid oriented boxes overlap or touch (separating axes).
bool boxesOverlap(const Vec3& centerA, const Quat& rotationA, const Vec3& halfA, const Vec3& centerB,
                  const Quat& rotationB, const Vec3& halfB);

Bounds worldBounds(const WorldShape& shape);
void appendTriangles(const WorldShape& shape, std::vector<Vec3>& vertices,
                     std::vector<std::uint32_t>& indices);

}  // namespace engine::physics
