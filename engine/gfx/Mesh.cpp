/*
 * Computes a mesh's axis-aligned box and its smooth normals from the public vertex and index
 * lists.
 */
#include "engine/gfx/Mesh.h"

#include <algorithm>

namespace engine::gfx {

Bounds Mesh::bounds() const {
  // No positions gives a zero-sized box at the origin.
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
    // The cross product's length is twice the triangle's area, so adding it unscaled gives larger
    // faces more weight.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // Vertices without a usable face point up, avoiding a division by zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
  markChanged();
}

}  // namespace engine::gfx
