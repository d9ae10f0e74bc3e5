#pragma once
// The serialisable records of the rock mesh pack and their conversions to and from meshes.
// The pack stores a list of sMesh; every array keeps its stored order, and floats convert
// bit for bit.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace game {

/// A stored 3D vector.
struct sVector3 {
  float x = 0, y = 0, z = 0;
  sVector3() = default;
  sVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit sVector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
  engine::Vec3 ToVector3() const { return {x, y, z}; }
};

/// A stored RGBA colour.
struct sColor {
  float r = 0, g = 0, b = 0, a = 0;
  sColor() = default;
  sColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  explicit sColor(const engine::Color& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
  engine::Color ToColor() const { return {r, g, b, a}; }
};

/// One stored mesh: positions, triangle list, one colour per vertex or none, one normal per
/// vertex or none.
struct sMesh {
  std::vector<sVector3> vertices;
  std::vector<std::int32_t> triangles;
  std::vector<sColor> colors;
  std::vector<sVector3> normals;

  /// A new mesh with the record's positions, normals, colours and triangle list. Indices are
  /// taken as they are; the pack reader has checked them against the vertex count.
  std::shared_ptr<engine::Mesh> ToMesh() const;
  /// The record the pack stores for `mesh` (the writer's half of the format).
  static sMesh FromMesh(const engine::Mesh& mesh);
};

}  // namespace game
