#pragma once
// A collision dispatcher that passes over the narrowphase of pairs standing still (private
// to the physics module).
//
// Bullet runs every overlapping pair through its narrowphase every step, even when neither
// object moved: a trigger zone on a resting platform is tested against the ground beneath
// it 50 times a second. For two convex shapes that pass is a pure function of the pair's
// contact manifold and the two placements (and the objects' materials): the same inputs
// give the same points. So once a pass left the manifold as it found it, each later pass
// with the same placements would do so again, and the dispatcher ages the points (the one
// thing a pass changes) instead of running it. Any change of placement, material, shape,
// activity, algorithm or manifold content sends the pair through Bullet again; the results
// are bit for bit those of running every pass.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

class StillPairDispatcher final : public btCollisionDispatcher {
 public:
  explicit StillPairDispatcher(btCollisionConfiguration* config);

  /// Call once before each simulation step: marks the passes that follow as one step.
  void beginStep();
  /// Call after each simulation step: forgets pairs the step did not see (Bullet removed
  /// them), so that their records serve new pairs.
  void endStep();

  /// Narrowphase passes run and passed over since construction.
  std::uint64_t passesRun() const { return run_; }
  std::uint64_t passesSkipped() const { return skipped_; }

 private:
  // What one pair looked like after its last pass.
  struct Memo {
    const btCollisionObject* o0 = nullptr;
    const btCollisionObject* o1 = nullptr;
    int revision0 = 0, revision1 = 0;
    btTransform t0, t1;
    const btPersistentManifold* manifold = nullptr;
    int contacts = 0;
    btManifoldPoint points[MANIFOLD_CACHE_SIZE];
    std::uint64_t seen = 0;   // the step of its last pass
    std::uint64_t alive = 0;  // the last step that met its pair
    bool fixed = false;       // that pass left the manifold as it found it
    bool used = false;
  };

  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  void pass(btBroadphasePair& pair, const btDispatcherInfo& info);
  Memo& memoOf(btBroadphasePair& pair, const btCollisionObject* o0, const btCollisionObject* o1);
  const btPersistentManifold* manifoldOf(btCollisionAlgorithm& algorithm);

  std::vector<Memo> memos_;
  std::vector<std::uint32_t> free_;
  btManifoldArray scratch_;
  std::uint64_t step_ = 0;
  std::uint64_t run_ = 0, skipped_ = 0;
};

}  // namespace engine::physics
