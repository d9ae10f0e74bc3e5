/*
 * Copies mesh data one element at a time between engine::Mesh and the stored record, array by
 * array. Neither direction compares the lengths of the arrays, so a mismatch passes through as it
 * is.
 */
#include "src/tools/RockRecords.h"

namespace game {

std::shared_ptr<engine::Mesh> sMesh::ToMesh() const {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->positions.reserve(vertices.size());
  for (const sVector3& v : vertices) mesh->positions.push_back(v.ToVector3());
  mesh->normals.reserve(normals.size());
  for (const sVector3& n : normals) mesh->normals.push_back(n.ToVector3());
  mesh->colors.reserve(colors.size());
  for (const sColor& c : colors) mesh->colors.push_back(c.ToColor());
  mesh->indices.assign(triangles.begin(), triangles.end());
  return mesh;
}

sMesh sMesh::FromMesh(const engine::Mesh& mesh) {
  sMesh m;
  m.vertices.reserve(mesh.positions.size());
  for (const engine::Vec3& v : mesh.positions) m.vertices.emplace_back(v);
  m.normals.reserve(mesh.normals.size());
  for (const engine::Vec3& n : mesh.normals) m.normals.emplace_back(n);
  m.colors.reserve(mesh.colors.size());
  for (const engine::Color& c : mesh.colors) m.colors.emplace_back(c);
  m.triangles.reserve(mesh.indices.size());
  // The index turns from unsigned to signed here and back in ToMesh's assign, so index 7 stays 7
  // both ways.
  for (std::uint32_t i : mesh.indices) m.triangles.push_back(static_cast<std::int32_t>(i));
  return m;
}

}  // namespace game
