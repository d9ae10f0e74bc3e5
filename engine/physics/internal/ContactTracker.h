#pragma once
// Turns the contact manifolds of a step into enter, stay and exit events per pair of
// colliders, by comparing with the pairs of the step before.
//
// A pair starts touching when one of its contact points is within kEnterDistance; it keeps
// touching while Bullet keeps any contact point for it (up to its breaking distance, about
// 2 cm), so resting contacts do not flicker between enter and exit.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/internal/Records.h"

namespace engine::physics {

class ContactTracker {
 public:
  static constexpr float kEnterDistance = 0.001f;

  enum class Kind { Trigger, Collision };
  enum class Phase { Enter, Stay, Exit };

  struct Event {
    Kind kind = Kind::Trigger;
    Phase phase = Phase::Enter;
    /// For triggers `a` is the trigger (the earlier-created one when both are); for
    /// collisions the earlier-created collider.
    Ref<Collider> a, b;
    std::uint64_t idA = 0, idB = 0;
    Collision forA, forB;  // collision enter only
  };

  /// Reads the manifolds after a step and appends this step's events to `out`, ordered for
  /// delivery: trigger exits, enters, stays, then collision exits and enters; within each
  /// group by the creation order of `a`, then of `b`.
  void update(btCollisionDispatcher& dispatcher, std::vector<Event>& out);
  /// Drops every pair of a collider that leaves the world (at the next update, before
  /// anything of the collider is read); no exit is reported for them.
  void forget(std::uint64_t id) { forgotten_.push_back(id); }

 private:
  /// Stands for "not read yet": larger than any contact point's distance.
  static constexpr float kUnknownDistance = 1e30f;
  struct Pair {
    std::uint64_t lo = 0, hi = 0;  // creation indices, lo < hi
    ColliderRecord* rlo = nullptr;
    ColliderRecord* rhi = nullptr;
    float distance = 0;  // its contact point's, or kUnknownDistance
    int manifold = -1;   // in the dispatcher (current pairs only)
    bool trigger = false;
  };
  static bool before(const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; }
  void addPair(ColliderRecord* x, ColliderRecord* y, float distance, int manifold);
  Event makeEvent(const Pair& p, Phase phase) const;
  void fillCollision(btCollisionDispatcher& dispatcher, const Pair* first, const Pair* last, Event& e) const;

  std::vector<Pair> current_;
  std::vector<Pair> tracked_;  // touching at the end of the last step, sorted
  std::vector<Pair> nextTracked_;
  std::vector<std::uint64_t> forgotten_;
};

}  // namespace engine::physics
