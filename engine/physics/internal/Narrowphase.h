#pragma once
// Exact tests of one collider against a query shape, on the shapes the world simulates:
// sphere and box overlaps, and nearest points on mesh shapes.
#include "engine/physics/internal/Records.h"

namespace engine::physics {

/// The world placement of a collider's shape.
btTransform shapeTransform(const ColliderRecord& r);

/// Whether the collider touches or contains the sphere.
bool overlapsSphere(const ColliderRecord& r, const btVector3& center, btScalar radius);
/// Whether the collider touches the box `box` (margin 0) placed at `where`.
bool overlapsBox(const ColliderRecord& r, const btBoxShape& box, const btTransform& where);
/// Where a ray from `from` along the unit vector `dir` first enters the collider, at a
/// distance `t` below `maxT`, with the surface normal there. A ray that starts inside a
/// box, sphere, capsule or convex hull does not hit it; triangle meshes are hit from the
/// front of their triangles only.
bool rayHit(const ColliderRecord& r, const btVector3& from, const btVector3& dir, btScalar maxT, btScalar& t,
            btVector3& normal);
/// The nearest point of the collider's Bullet shape to `point` (itself when inside a
/// convex shape); false when the collider has no shape. Without `withRounding` a convex
/// mesh is the hull of its vertices, without the margin rounded around it.
bool nearestPoint(const ColliderRecord& r, const btVector3& point, btVector3& out, bool withRounding = true);

}  // namespace engine::physics
