/*
 * Describes a mesh collider's shape as a mesh plus a kind, convex or triangle, and calls
 * shapeChanged() from both setters so that the world rebuilds its record.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"

namespace engine {

ORE_DEFINE_COMPONENT(MeshCollider)

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.inherit<Collider>();
  t.property("mesh", &MeshCollider::meshValue, &MeshCollider::setMesh)
      .tooltip("Null: the object's MeshFilter mesh");
  t.property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
}

void MeshCollider::setMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
  convex_ = convex;
  shapeChanged();
}

std::shared_ptr<Mesh> MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  // Looked up afresh on each call, so a mesh swapped in the MeshFilter shows up when the world
  // next compares shapes.
  if (auto* filter = getComponent<MeshFilter>()) return filter->mesh;
  return nullptr;
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  s.mesh = sharedMesh();
  return s;
}

}  // namespace engine
