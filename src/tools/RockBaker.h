#pragma once
// Turns a cluster of rock objects under a root into one mesh: the shown rocks' meshes are
// combined with the root's position as origin, cut at the root's height, stripped of the
// triangles buried inside neighbouring rocks, optionally welded and separated again, put in
// cache-friendly order with flat normals, and given to a mesh holder (and, with a path,
// stored as binary glTF).
//
// The bake runs in two phases on the main thread: phase 1 at once in Bake, phase 2 as a
// routine of the holder 100 ms (real time) later. Between them the shown rocks are at 0.99
// of their size; the collider test of phase 2 runs at that size, then they are scaled by
// 1.010101. A bake that fails, at any step or because the holder or root went away during
// the pause, restores what it changed (the rocks' scales, the root's and the holder's
// positions), leaves the holder's old mesh in place and reports the failure to `done`.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {
class Collider;
class MeshFilter;
class Transform;
}  // namespace engine

namespace game {

class RockBaker {
 public:
  static constexpr float kShrinkFactor = 0.99f;
  static constexpr float kRestoreFactor = 1.010101f;
  static constexpr double kPauseSeconds = 0.1;
  /// Squared distance below which two points are the same (the float 9.9999994e-11).
  static constexpr float kSamePointSqr = 1e-10f;

  /// How a bake ended. `mesh` is the baked mesh on success.
  struct Result {
    bool ok = false;
    std::string error;
    std::shared_ptr<engine::Mesh> mesh;
  };
  using Done = std::function<void(const Result&)>;
  /// Called during the bake with the part done (0 to 1) and the step's name.
  using Progress = std::function<void(float fraction, std::string_view step)>;

  /// Runs phase 1 and schedules phase 2 (or, with `now`, runs it at once: the editor, whose
  /// scene runs no routines; the collider queries of phase 2 bring the physics world up to
  /// date themselves). Returns false (after restoring and reporting to `done`) when phase 1
  /// failed; `done` hears the end of phase 2 otherwise.
  static bool Bake(engine::Transform& root, engine::MeshFilter& meshFilter, std::string path,
                   float optimizePrecision, bool optimize, Done done = {}, Progress progress = {},
                   bool now = false);

  /// The meshes of every shown rock (children of `root` whose own active flag is set, and
  /// holders with a mesh on active objects at and below them), each moved by its object's
  /// local-to-world matrix, in one mesh.
  static std::shared_ptr<engine::Mesh> CombineAllMeshes(const engine::Transform& root);
  /// `mesh` (placed at the root's position) without the triangles whose three corners are
  /// all inside or on an active collider at or below `root`. Vertices of removed triangles
  /// stay in the vertex list.
  static std::shared_ptr<engine::Mesh> CleanInsidePolygons(const engine::Transform& root,
                                                           const engine::Mesh& mesh,
                                                           const Progress& progress = {});
  /// True when the point is inside or on one of the colliders.
  static bool CollisionCheck(std::span<engine::Collider* const> colliders, const engine::Vec3& point);
  /// Multiplies the local scale of every child of `root` whose own active flag is set.
  static void ResizeChildren(engine::Transform& root, float factor);
  /// Welds every corner to the first earlier output vertex closer than `precision` (not the
  /// nearest one), and drops triangles that collapse (two corners at the same place) or
  /// repeat a kept triangle's exact ordered corners. Linear time: candidates come from a
  /// grid of cells about four times `precision` (see docs/rocks.md).
  static std::shared_ptr<engine::Mesh> MeshCleanup(const engine::Mesh& mesh, float precision);
  /// Every triangle list entry gets its own copy of its vertex and colour.
  static std::shared_ptr<engine::Mesh> SeparateTriangles(const engine::Mesh& mesh);
  /// Stores the holder's mesh as binary glTF (positions, normals, vertex colours, one
  /// triangle list). False with `error` naming the path when it cannot.
  static bool SaveMesh(const engine::MeshFilter& meshFilter, const std::string& path, std::string& error);
};

}  // namespace game
