#pragma once
// A mesh collider: the triangles of `mesh` (or, while `mesh` is null, of the object's
// MeshFilter mesh). A `convex` one is the convex hull of the mesh's vertices, rounded by
// 1 cm all round, and works on any body and as a trigger; a non-convex one is a triangle surface for static
// level geometry and kinematic bodies (on a dynamic body it is used as its convex hull, with a warning).
// Replacing the mesh, or changing it and calling Mesh::markChanged, rebuilds the shape at the next step.
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
  ORE_COMPONENT(MeshCollider)

 public:
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> mesh);
  bool convex() const { return convex_; }
  void setConvex(bool convex);
  /// The mesh in use: `mesh`, or the MeshFilter's.
  std::shared_ptr<Mesh> sharedMesh() const;

  ColliderShape shape() const override;

 private:
  std::shared_ptr<Mesh> meshValue() const { return mesh_; }
  std::shared_ptr<Mesh> mesh_;
  bool convex_ = false;
};

}  // namespace engine
