#pragma once
// Meshes on the CPU side: positions, normals, colours, two texture-coordinate sets and a
// triangle list. The renderer uploads them on first use; physics and navigation read them.
#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::gfx {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh : public Asset {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // empty or one per position
  std::vector<Color> colors;   // empty or one per position
  std::vector<Vec2> uv0, uv1;  // empty or one per position
  std::vector<std::uint32_t> indices;  // triangle list

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;
  /// Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  /// Bumped by every change a caller reports, so uploaded copies know to refresh.
  std::uint64_t version() const { return version_; }
  void markChanged() { ++version_; }

 private:
  std::uint64_t version_ = 1;
};

}  // namespace engine::gfx
