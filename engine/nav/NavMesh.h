#pragma once
// A baked navigation mesh: the walkable surface of a level as polygons, with path and
// position queries. Built by NavMeshBuilder; the navigation service holds the one of the
// active scene. Immutable once built, so that scenes with the same content share one.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// The nearest point of the mesh within `maxDistance` of `point` (horizontally and
  /// vertically); false when there is none.
  bool samplePosition(const Vec3& point, float maxDistance, Vec3& out) const;
  /// The corners of the shortest path from `from` to `to` (both first snapped onto the
  /// mesh), start and end included. False when either end is off the mesh; when `to` cannot
  /// be reached the path ends at the reachable point nearest to it.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
  int polygonCount() const;
  Bounds bounds() const;

  struct Impl;
  /// The library objects (for the navigation module).
  Impl& impl() const { return *impl_; }

 private:
  friend class NavMeshBuilder;
  NavMesh();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
