#pragma once
// An agent that walks its object over the navigation mesh of the active scene.
//
// - `setDestination` plans a path (over a few frames) and the agent walks it with `speed`,
//   `acceleration` and its `radius`, keeping clear of other agents; it stops once the path
//   ahead is no longer than `stoppingDistance`.
// - Every frame (after the components' frame hooks) the navigation service moves the
//   object onto the agent's position and, unless `updateRotation` is off, turns it toward
//   its walking direction by at most `angularSpeed` degrees per second.
// - Moving the object's transform by code places the agent there (on the nearest mesh
//   point); `warp` does the same at once.
// - Without a navigation mesh (or far from it) the agent stays where it is and
//   `setDestination` returns false.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavigationService;

class NavMeshAgent final : public Component {
  ORE_COMPONENT(NavMeshAgent)

 public:
  ~NavMeshAgent() override;

  float speed = 3.5f;        // metres per second
  float angularSpeed = 120;  // degrees per second
  float acceleration = 8;    // metres per second squared
  float stoppingDistance = 0;
  float radius = 0.5f;
  float height = 2;
  bool updateRotation = true;

  /// Plans a path to the mesh point nearest `target`; false when there is none.
  bool setDestination(const Vec3& target);
  /// Forgets the destination; the agent slows to a stop.
  void resetPath();
  /// Places the agent (and its object) at the mesh point nearest `position`.
  bool warp(const Vec3& position);

  /// The mesh point it walks to (its own position when it has none).
  Vec3 destination() const;
  /// A destination was set and a path toward it found; stays true after arrival, until
  /// resetPath or a destination that cannot be reached.
  bool hasPath() const { return hasDestination_ && !pathFailed_; }
  /// The path is still being planned.
  bool pathPending() const;
  /// The length of the path still ahead (0 without a path).
  float remainingDistance() const;
  Vec3 velocity() const;
  /// The agent stands on the navigation mesh (it cannot walk otherwise).
  bool isOnNavMesh() const;

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class NavigationService;
  void setDestinationOp(Vec3 target) { setDestination(target); }

  NavigationService* service_ = nullptr;
  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  bool pathFailed_ = false;
  bool arrived_ = false;
  Vec3 destination_{0};
  std::uint64_t writtenChanges_ = 0;  // the transform's change count after the service moved it
  Vec3 writtenPosition_{0};           // and the position it left there
};

}  // namespace engine
