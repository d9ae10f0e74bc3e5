#pragma once
// The rock mesh pack: the resource "RockBinary" (Resources/RockBinary.bytes), decoded once
// into meshes that are kept for the run. Callers get copies of randomly chosen ones and own
// them; the pack's meshes are never handed out.
//
// A load that fails (no resource, bytes that are not a pack, a pack with no meshes) logs
// the error "RockBinary file not found! [RockBinary.bytes] should exists inside [Resources]
// folder", plus one debug line naming the file, the cause and the byte offset, and leaves
// the meshes as they were. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"

namespace game {

class RockBinary {
 public:
  static constexpr const char* kResourceName = "RockBinary";
  static constexpr const char* kLoadError =
      "RockBinary file not found! [RockBinary.bytes] should exists inside [Resources] folder";

  /// The pack's meshes, absent until a load succeeds.
  static const std::optional<std::vector<std::shared_ptr<engine::Mesh>>>& PredefinedMeshes();

  /// A new copy of a pack mesh chosen uniformly with the global random generator (one
  /// integer draw), loading the pack first when it is absent; null when it cannot be loaded.
  static std::shared_ptr<engine::Mesh> GetRandomMesh();
  /// The chosen stored mesh itself (internal; needs a loaded pack).
  static std::shared_ptr<engine::Mesh> SelectRandomMesh();
  /// Loads the resource and replaces the meshes; a failure keeps them.
  static void Initialize();
  /// As Initialize, from bytes already in memory; `source` names them in the debug line.
  /// Returns whether the bytes were a pack.
  static bool InitializeFrom(std::span<const std::uint8_t> bytes, const std::string& source);
  /// Forgets the loaded meshes (tests, a content root change).
  static void Unload();
  /// The pack's meshes are the mesh assets "rockpack:INDEX" (each load a copy), the names
  /// its meshes and their copies carry: a scene with rocks in it saves and loads them.
  static constexpr const char* kMeshPrefix = "rockpack";
  static void RegisterMeshSource();
};

}  // namespace game
