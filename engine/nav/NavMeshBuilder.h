#pragma once
// Bakes a navigation mesh from world-space triangles with Recast.
//
// Triangles whose face normal, (b - a) x (c - a), points within `maxSlope` degrees of world
// up are walkable; everything else blocks. Walkable ground keeps `agentRadius` away from
// walls and needs `agentHeight` of free room above it; steps up to `maxClimb` are walked.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxClimb = 0.4f;
  float maxSlope = 45;  // degrees
  /// Horizontal voxel size; 0 takes a third of the agent radius (at least 0.05 m).
  float cellSize = 0;
};

class NavMeshBuilder {
 public:
  /// A mesh for the triangles (indices into `vertices`, three per triangle); null with
  /// `error` set when nothing walkable came out or Recast failed.
  static std::shared_ptr<NavMesh> build(const std::vector<Vec3>& vertices,
                                        const std::vector<std::uint32_t>& indices,
                                        const NavBuildSettings& settings, std::string& error);
  /// A built mesh as bytes (for the disk cache), and back: the same mesh, or null with
  /// `error` when the bytes are not one (the caller then builds it again).
  static std::string save(const NavMesh& mesh);
  static std::shared_ptr<NavMesh> load(std::string_view bytes, std::string& error);

 private:
  // Hands Detour its tile data (which it then owns) and makes the query.
  static bool open(const std::shared_ptr<NavMesh>& mesh, unsigned char* data, int size, std::string& error);
};

}  // namespace engine
