#pragma once
// Navigation: the engine service that bakes the active scene's navigation mesh and moves
// its agents. installNavigation() adds it to an engine.
//
// - At scene load, when the scene's settings.navigation.bake is true, it bakes a mesh from
//   the static geometry on settings.navigation.layers, with the agent radius and height of
//   those settings. Static geometry is every active solid collider without a body and every
//   MeshFilter mesh on an object without a body or agent.
// - Baked meshes are kept per scene content (the scene's source path and a hash of the
//   input geometry and settings), so loading the same scene again does not bake again.
// - Every frame (onAdvance) the agents walk: DetourCrowd steers them along their paths
//   and around each other; then their objects are moved.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/core/ValueTraits.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshAgent;

class NavigationService final : public Service {
 public:
  explicit NavigationService(Runtime& engine);
  ~NavigationService() override;

  /// The service of the current engine; null when none was installed.
  static NavigationService* find();

  /// The mesh agents walk on (null: none).
  const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }
  /// Replaces the mesh; agents are placed on the new one.
  void setNavMesh(std::shared_ptr<NavMesh> mesh);
  /// Bakes (or takes from the cache) the mesh of a scene's static geometry; null when the
  /// scene has nothing walkable.
  std::shared_ptr<NavMesh> bake(const Scene& scene);
  /// How many bakes really ran (cache hits excluded).
  int bakeCount() const { return bakes_; }

  /// The triangles a bake of `scene` reads, in world space: solid colliders without a body
  /// and meshes of static objects on the navigation layers, never an object that has a
  /// NavMeshAgent or is below one.
  static void gatherGeometry(const Scene& scene, LayerMask layers, std::vector<Vec3>& vertices,
                             std::vector<std::uint32_t>& indices);

  void onSceneLoaded(Scene& scene) override;
  void onSceneUnloading(Scene& scene) override;
  void onAdvance(float dt) override;

 private:
  friend class NavMeshAgent;
  struct Crowd;
  void add(NavMeshAgent& agent);
  void remove(NavMeshAgent& agent);
  void place(NavMeshAgent& agent);
  bool requestTarget(NavMeshAgent& agent, const Vec3& target);
  void resetTarget(NavMeshAgent& agent);
  bool warp(NavMeshAgent& agent, const Vec3& position);
  bool pathPending(const NavMeshAgent& agent) const;
  bool onMesh(const NavMeshAgent& agent) const;
  float remainingDistance(const NavMeshAgent& agent) const;
  Vec3 velocity(const NavMeshAgent& agent) const;
  /// A new crowd for the current mesh, with every agent placed on it.
  void rebuildCrowd(int capacity = 64);

  Runtime& engine_;
  std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
  std::vector<NavMeshAgent*> agents_;
  std::map<std::string, std::shared_ptr<NavMesh>> cache_;
  int bakes_ = 0;
};

}  // namespace engine
