#pragma once
// Cuts a mesh with a plane and keeps the part on the plane's positive side.
//
// Input contract: separated-triangle layout (triangle t is vertices 3t, 3t+1, 3t+2, and the
// index list is exactly as long as the vertex list) and one colour per vertex. Input
// outside it is refused with one error instead of being read out of bounds.
//
// Output: a new mesh in separated-triangle layout (indices 0, 1, 2, ...), one colour per
// vertex, no normals and no texture coordinates. Every output triangle keeps the winding of
// the input triangle it came from. A point exactly on the plane counts as cut away.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace game {

/// A plane n . p + d = 0 with a unit normal; the kept side is n . p + d > 0.
struct SplitPlane {
  engine::Vec3 normal{0, 1, 0};
  float distance = 0;
  /// The plane with that normal through that point.
  static SplitPlane through(const engine::Vec3& normal, const engine::Vec3& point) {
    return {normal, -glm::dot(normal, point)};
  }
  bool keeps(const engine::Vec3& p) const { return glm::dot(normal, p) + distance > 0; }
};

class MeshSplitter {
 public:
  /// The part of `mesh` on the kept side; null (and `error` filled) when `mesh` breaks the
  /// input contract.
  static std::shared_ptr<engine::Mesh> Split(const engine::Mesh& mesh, const SplitPlane& plane,
                                             std::string& error);

  /// Where the ray from p1 toward p2 meets the plane (p1 itself when the ray runs parallel
  /// to it). `c` gets the colour between `a` and `b` at that point; only the colour factor is
  /// clamped to [0, 1], not the point.
  static engine::Vec3 GetPointOfIntersection(const engine::Vec3& p1, const engine::Vec3& p2,
                                             const SplitPlane& plane, const engine::Color& a,
                                             const engine::Color& b, engine::Color& c);

  /// Appends one triangle (p1, p2, p3) with its colours and the next three indices.
  static void AddVertices(const engine::Vec3& p1, const engine::Vec3& p2, const engine::Vec3& p3,
                          std::vector<engine::Vec3>& vertices, std::vector<std::uint32_t>& triangles,
                          std::vector<engine::Color>& colors, const engine::Color& col1,
                          const engine::Color& col2, const engine::Color& col3);

  /// Empty when `mesh` is in separated-triangle layout with one colour per vertex; else why
  /// it is not.
  static std::string CheckContract(const engine::Mesh& mesh);
};

}  // namespace game
