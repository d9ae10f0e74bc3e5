/*
 * Copies, measures, checks and merges triangle meshes kept as parallel per-vertex lists plus an
 * index list. The uid and version together tell a cache what it holds: a copy takes a new uid, and
 * members that rewrite an existing mesh finish with markChanged(). Code that edits the public
 * lists directly has to call it too. validate() reports bad indices, while recalculateNormals()
 * and combine() skip the triangles that contain them.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// Counting starts at 1, so the field's default of 0 is no mesh's uid, and the atomic keeps uids
// distinct when threads create meshes at once.
std::uint64_t nextMeshUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : uid_(nextMeshUid()) {}

// version_ is left out of the list, so a copy starts again at version 1 whatever the source had
// reached.
Mesh::Mesh(const Mesh& other)
    : Asset(other),
      name(other.name),
      positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      uv0(other.uv0),
      uv1(other.uv1),
      indices(other.indices),
      uid_(nextMeshUid()) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  Asset::operator=(other);
  name = other.name;
  positions = other.positions;
  normals = other.normals;
  colors = other.colors;
  uv0 = other.uv0;
  uv1 = other.uv1;
  indices = other.indices;
  markChanged();
  return *this;
}

Bounds Mesh::bounds() const {
  // The box grows from the first vertex, not the origin: a lone vertex at (5, 5, 5) gives min and
  // max both (5, 5, 5). Without vertices both stay zero.
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left-handed, clockwise front faces: the face normal is (b - a) x (c - a).
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product's length is twice the triangle's area, so summing it unnormalised lets
    // larger triangles pull harder on a shared vertex.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // Vertices without a usable triangle have a near-zero sum; they point up, which avoids a
    // division by zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
  markChanged();
}

void Mesh::clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  uv0.clear();
  uv1.clear();
  indices.clear();
  markChanged();
}

bool Mesh::validate(std::string& error) const {
  const size_t n = positions.size();
  auto check = [&](size_t size, const char* what) {
    if (size == 0 || size == n) return true;
    error = std::string(what) + " has " + std::to_string(size) + " entries for " + std::to_string(n) +
            " vertices";
    return false;
  };
  if (!check(normals.size(), "normals") || !check(colors.size(), "colors") || !check(uv0.size(), "uv0") ||
      !check(uv1.size(), "uv1"))
    return false;
  if (indices.size() % 3 != 0) {
    error = "the triangle list has " + std::to_string(indices.size()) + " indices, not a multiple of 3";
    return false;
  }
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) {
      error = "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", but there are only " +
              std::to_string(n) + " vertices";
      return false;
    }
  return true;
}

std::shared_ptr<Mesh> Mesh::combine(std::span<const CombineInstance> parts) {
  auto out = std::make_shared<Mesh>();
  bool hasNormals = false, hasColors = false, hasUv0 = false, hasUv1 = false;
  size_t vertices = 0, indexCount = 0;
  for (const CombineInstance& p : parts) {
    if (!p.mesh) continue;
    hasNormals |= !p.mesh->normals.empty();
    hasColors |= !p.mesh->colors.empty();
    hasUv0 |= !p.mesh->uv0.empty();
    hasUv1 |= !p.mesh->uv1.empty();
    vertices += p.mesh->positions.size();
    indexCount += p.mesh->indices.size();
  }
  out->positions.reserve(vertices);
  out->indices.reserve(indexCount);
  if (hasNormals) out->normals.reserve(vertices);
  if (hasColors) out->colors.reserve(vertices);
  if (hasUv0) out->uv0.reserve(vertices);
  if (hasUv1) out->uv1.reserve(vertices);

  for (const CombineInstance& p : parts) {
    if (!p.mesh) continue;
    const Mesh& m = *p.mesh;
    // Taken before this part's vertices are appended: after a 4-vertex part, index 2 of the next
    // one becomes 6.
    const auto base = static_cast<std::uint32_t>(out->positions.size());
    const size_t n = m.positions.size();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    for (size_t i = 0; i < n; ++i) {
      out->positions.push_back(Vec3(p.transform * Vec4(m.positions[i], 1)));
      if (hasNormals) {
        const Vec3 nrm = i < m.normals.size() ? normalMatrix * m.normals[i] : Vec3(0, 1, 0);
        const float len = glm::length(nrm);
        out->normals.push_back(len > 1e-12f ? nrm / len : Vec3(0, 1, 0));
      }
      if (hasColors) out->colors.push_back(i < m.colors.size() ? m.colors[i] : Color{});
      if (hasUv0) out->uv0.push_back(i < m.uv0.size() ? m.uv0[i] : Vec2(0));
      if (hasUv1) out->uv1.push_back(i < m.uv1.size() ? m.uv1[i] : Vec2(0));
    }
    const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      // Tested against this part's own count, since a bad index plus base could land on another
      // part's vertex.
      if (a >= n || b >= n || c >= n) continue;
      out->indices.push_back(base + a);
      out->indices.push_back(base + (mirrored ? c : b));
      out->indices.push_back(base + (mirrored ? b : c));
    }
  }
  return out;
}

}  // namespace engine
