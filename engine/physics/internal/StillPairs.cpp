#include "engine/physics/internal/StillPairs.h"

#include <cstddef>
#include <cstring>

namespace engine::physics {
namespace {

template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether the bytes of two objects from member `first` up to and with member `last` match.
#define ORE_SAME_RANGE(a, b, first, last) \
  (std::memcmp(&(a).first, &(b).first,    \
               offsetof(btManifoldPoint, last) + sizeof((a).last) - offsetof(btManifoldPoint, first)) == 0)

// Contact points compared as Bullet's pass reads and writes them: everything but the age,
// in the runs of members that have no padding between them.
bool samePoint(const btManifoldPoint& a, const btManifoldPoint& b) {
  return ORE_SAME_RANGE(a, b, m_localPointA, m_index1) && a.m_userPersistentData == b.m_userPersistentData &&
         ORE_SAME_RANGE(a, b, m_contactPointFlags, m_frictionCFM) &&
         ORE_SAME_RANGE(a, b, m_lateralFrictionDir1, m_lateralFrictionDir2);
}

#undef ORE_SAME_RANGE

bool convex(const btCollisionObject* o) { return o->getCollisionShape()->isConvex(); }

constexpr std::size_t kMemoRoom = 512;

std::uintptr_t tagOf(const btBroadphasePair& pair) {
  return reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1);
}

}  // namespace

StillPairDispatcher::StillPairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(&StillPairDispatcher::nearCallback);
  // Room for the pairs of a busy level, made with the world: a memo is about 1 KB, so the
  // list outgrows the block pool's classes early and would otherwise grow on the C heap in
  // the middle of play. Untouched until used.
  memos_.reserve(kMemoRoom);
  free_.reserve(kMemoRoom);
}

void StillPairDispatcher::beginStep() { ++step_; }

void StillPairDispatcher::endStep() {
  for (std::uint32_t i = 0; i < memos_.size(); ++i) {
    Memo& m = memos_[i];
    if (m.used && m.alive != step_) {
      m.used = false;
      free_.push_back(i);
    }
  }
}

void StillPairDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
  static_cast<StillPairDispatcher&>(dispatcher).pass(pair, info);
}

StillPairDispatcher::Memo& StillPairDispatcher::memoOf(btBroadphasePair& pair, const btCollisionObject* o0,
                                                       const btCollisionObject* o1) {
  // A pair keeps the number of its memo; one that Bullet removed took its number along.
  if (std::uintptr_t tag = tagOf(pair); tag != 0 && tag <= memos_.size()) {
    Memo& m = memos_[tag - 1];
    if (m.used && m.o0 == o0 && m.o1 == o1) return m;
  }
  std::uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<std::uint32_t>(memos_.size());
    memos_.emplace_back();
  }
  memos_[i] = Memo{};
  memos_[i].used = true;
  memos_[i].o0 = o0;
  memos_[i].o1 = o1;
  pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i) + 1);
  return memos_[i];
}

const btPersistentManifold* StillPairDispatcher::manifoldOf(btCollisionAlgorithm& algorithm) {
  scratch_.resize(0);
  algorithm.getAllContactManifolds(scratch_);
  return scratch_.size() == 1 ? scratch_[0] : nullptr;
}

void StillPairDispatcher::pass(btBroadphasePair& pair, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Only pairs of two convex shapes with their one manifold: the passes known to depend on
  // nothing else.
  if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || !convex(o0) ||
      !convex(o1) || !needsCollision(o0, o1)) {
    ++run_;
    defaultNearCallback(pair, *this, info);
    return;
  }
  Memo& m = memoOf(pair, o0, o1);
  m.alive = step_;
  const btPersistentManifold* before = manifoldOf(*pair.m_algorithm);
  const bool still = m.seen + 1 == step_ && m.revision0 == o0->getUpdateRevisionInternal() &&
                     m.revision1 == o1->getUpdateRevisionInternal() && same(m.t0, o0->getWorldTransform()) &&
                     same(m.t1, o1->getWorldTransform());
  bool unchanged = still && before && before == m.manifold && before->getNumContacts() == m.contacts;
  for (int i = 0; unchanged && i < m.contacts; ++i)
    unchanged = samePoint(before->getContactPoint(i), m.points[i]);
  m.seen = step_;
  if (unchanged && m.fixed) {
    // What the pass would do: refresh the points to the same places, a frame older.
    auto* manifold = const_cast<btPersistentManifold*>(before);
    for (int i = 0; i < m.contacts; ++i) ++manifold->getContactPoint(i).m_lifeTime;
    ++skipped_;
    return;
  }
  ++run_;
  const int contactsBefore = unchanged ? m.contacts : -1;
  int ages[MANIFOLD_CACHE_SIZE] = {};
  for (int i = 0; i < contactsBefore; ++i) ages[i] = before->getContactPoint(i).m_lifeTime;
  defaultNearCallback(pair, *this, info);
  const btPersistentManifold* manifold = manifoldOf(*pair.m_algorithm);
  const int contacts = manifold ? manifold->getNumContacts() : 0;
  // Fixed: the pass found the manifold as its last pass left it and left it so, every
  // point one frame older.
  bool fixed = unchanged && manifold == before && contacts == contactsBefore;
  for (int i = 0; i < contacts; ++i) {
    const btManifoldPoint& p = manifold->getContactPoint(i);
    fixed = fixed && samePoint(p, m.points[i]) && p.m_lifeTime == ages[i] + 1;
    m.points[i] = p;
  }
  m.revision0 = o0->getUpdateRevisionInternal();
  m.revision1 = o1->getUpdateRevisionInternal();
  m.t0 = o0->getWorldTransform();
  m.t1 = o1->getWorldTransform();
  m.manifold = manifold;
  m.contacts = contacts;
  m.fixed = fixed;
}

}  // namespace engine::physics
