#pragma once
// Meshes on the CPU side: positions, normals, colours, two texture-coordinate sets and a
// triangle list. The renderer uploads them on first use; physics and navigation read them.
//
// Conventions: left-handed, clockwise front faces (seen from the side the normal points
// to); texture coordinate (0, 0) is the top-left corner of an image.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh;

/// One part of a combined mesh: a mesh placed by a matrix (for example the local-to-world
/// matrix of the object that shows it).
struct CombineInstance {
  const Mesh* mesh = nullptr;
  Mat4 transform{1};
};

class Mesh : public Asset {
 public:
  Mesh();
  /// Copies have their own uid; assigning keeps the uid and bumps the version.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;           // empty or one per position
  std::vector<Color> colors;           // empty or one per position
  std::vector<Vec2> uv0, uv1;          // empty or one per position
  std::vector<std::uint32_t> indices;  // triangle list

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;
  /// Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  /// Bumped by every change a caller reports, so uploaded copies know to refresh.
  std::uint64_t version() const { return version_; }
  void markChanged() { ++version_; }
  /// Unique per mesh object in this process (copies get their own), so caches keyed by
  /// address can tell a new mesh from a freed one.
  std::uint64_t uid() const { return uid_; }

  /// Empty lists, new version.
  void clear();
  /// True when every attribute list is empty or has one entry per position and every
  /// index names a vertex; `error` says what is wrong otherwise.
  bool validate(std::string& error) const;

  /// One mesh holding every part, each transformed by its matrix (positions by the
  /// matrix, normals by its inverse transpose). An attribute is kept when any part has
  /// it; parts without it get white colours, up normals or zero coordinates. A matrix
  /// that mirrors (negative determinant) flips the part's triangles so they stay
  /// front-facing.
  static std::shared_ptr<Mesh> combine(std::span<const CombineInstance> parts);

 private:
  std::uint64_t version_ = 1;
  std::uint64_t uid_ = 0;
};

}  // namespace engine
