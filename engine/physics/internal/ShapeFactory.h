#pragma once
// Builds the Bullet shape of a collider from its scaled world shape, and shares the
// triangle data of meshes used by several colliders.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/physics/internal/ShapeMath.h"

namespace engine::physics {

class ShapeFactory {
 public:
  /// Convex hulls keep this much rounding around their points (Bullet grows hulls by
  /// their margin; a small one keeps them close to the mesh).
  static constexpr float kHullMargin = 0.01f;

  /// A shape centred on the collider's centre (meshes: on the object's origin), or null
  /// when the shape is empty (a mesh without triangles). `concave` false builds a triangle
  /// mesh as its convex hull. `keepAlive` receives data the shape refers to.
  std::unique_ptr<btCollisionShape> build(const WorldShape& shape, bool concave,
                                          std::shared_ptr<void>& keepAlive);

 private:
  struct TriangleData;
  std::shared_ptr<TriangleData> triangles(const Mesh& mesh);
  std::map<std::pair<const Mesh*, std::uint64_t>, std::weak_ptr<TriangleData>> cache_;
};

}  // namespace engine::physics
