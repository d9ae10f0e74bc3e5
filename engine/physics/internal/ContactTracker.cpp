/*
 * Collects the collider pairs the manifolds report, sorts them, and merges them with the sorted
 * pairs kept from the previous update: a pair only in the new list may enter, one only in the old
 * list exits, and one in both is still touching. The merge works only while both lists follow the
 * same pair order. Kept pairs hold raw record pointers between steps, so a collider that goes away
 * must be passed to `forget` before the next update. Contact details are copied out of the
 * manifolds only for new collisions.
 */
#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>
#include <limits>

#include "engine/physics/internal/BulletMath.h"

namespace engine::physics {
namespace {

// `update` makes no stay events for collisions, so every collision that is not an exit is an enter
// and can share rank 4.
int groupOf(const ContactTracker::Event& e) {
  using K = ContactTracker::Kind;
  using P = ContactTracker::Phase;
  if (e.kind == K::Trigger) return e.phase == P::Exit ? 0 : e.phase == P::Enter ? 1 : 2;
  return e.phase == P::Exit ? 3 : 4;
}

bool isDynamic(const ColliderRecord* r) { return r->body && !r->body->kinematic; }

}  // namespace

void ContactTracker::addPair(ColliderRecord* x, ColliderRecord* y, float distance, int manifold) {
  // Parts of one body never pair with each other. Two static colliders also have equal (null)
  // bodies, which is why `x->body` is tested first.
  if (x == y || (x->body && x->body == y->body)) return;
  const bool trigger = x->trigger || y->trigger;
  // Triggers need a body on one side (kinematic counts); collisions a dynamic body.
  if (trigger ? (!x->body && !y->body) : (!isDynamic(x) && !isDynamic(y))) return;
  Pair p;
  // Bullet may name the two sides in either order. With the lower id first, 7 against 3 and 3
  // against 7 both become (3, 7), so sorting and merging see one pair.
  if (x->id < y->id) {
    p.lo = x->id, p.hi = y->id, p.rlo = x, p.rhi = y;
  } else {
    p.lo = y->id, p.hi = x->id, p.rlo = y, p.rhi = x;
  }
  p.distance = distance;
  p.manifold = manifold;
  p.trigger = trigger;
  current_.push_back(p);
}

void ContactTracker::update(btCollisionDispatcher& dispatcher, std::vector<Event>& out) {
  // Must come before anything reads `tracked_`, whose entries may point at records that no longer
  // exist. Erasing keeps the remaining order, so the list is still sorted for the merge.
  if (!forgotten_.empty()) {
    std::sort(forgotten_.begin(), forgotten_.end());
    auto gone = [&](std::uint64_t id) {
      return std::binary_search(forgotten_.begin(), forgotten_.end(), id);
    };
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(),
                                  [&](const Pair& p) { return gone(p.lo) || gone(p.hi); }),
                   tracked_.end());
    forgotten_.clear();
  }
  current_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    const int n = pm->getNumContacts();
    // A manifold can exist while only the bounding boxes overlap; without points it does not count
    // as touching.
    if (n == 0) continue;
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    const bool compound0 =
        o0->getUserIndex() == kTagBody && static_cast<BodyRecord*>(o0->getUserPointer())->compound;
    const bool compound1 =
        o1->getUserIndex() == kTagBody && static_cast<BodyRecord*>(o1->getUserPointer())->compound;
    if (!compound0 && !compound1) {
      // One pair of colliders: its nearest point is only read if the pair is new.
      ColliderRecord* x = colliderOf(o0, -1);
      ColliderRecord* y = colliderOf(o1, -1);
      if (x && y) addPair(x, y, kUnknownDistance, m);
      continue;
    }
    // Compound bodies: each point names the part it touches.
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = pm->getContactPoint(i);
      ColliderRecord* x = colliderOf(o0, pt.m_index0);
      ColliderRecord* y = colliderOf(o1, pt.m_index1);
      if (x && y) addPair(x, y, pt.getDistance(), m);
    }
  }
  // Puts all entries of a pair side by side and, within the pair, those of one manifold, so
  // `fillCollision` can skip repeats by remembering just the last manifold.
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) {
    return before(x, y) || (!before(y, x) && x.manifold < y.manifold);
  });

  const size_t firstEvent = out.size();
  nextTracked_.clear();
  size_t t = 0;
  size_t c = 0;
  // With current (1,2), (3,5) and tracked (1,2), (2,4): (1,2) is still touching, (2,4) sorts
  // before (3,5) and exits, then (3,5) is treated as new.
  while (c < current_.size() || t < tracked_.size()) {
    if (c < current_.size() && (t >= tracked_.size() || before(current_[c], tracked_[t]))) {
      // A pair that was not touching: it enters once one of its points is close enough.
      size_t end = c;
      float nearest = std::numeric_limits<float>::max();
      for (; end < current_.size() && !before(current_[c], current_[end]); ++end) {
        float d = current_[end].distance;
        if (d == kUnknownDistance) {
          const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(current_[end].manifold);
          for (int i = 0; i < pm->getNumContacts(); ++i)
            d = std::min(d, pm->getContactPoint(i).getDistance());
        }
        nearest = std::min(nearest, d);
      }
      // A pair that is still too far apart, say 0.005, is not kept, so the next step tests it as
      // new again.
      if (nearest <= kEnterDistance) {
        Event e = makeEvent(current_[c], Phase::Enter);
        // The end pointer is formed from the last entry because `end` may equal the list's size.
        if (!current_[c].trigger) fillCollision(dispatcher, &current_[c], &current_[end - 1] + 1, e);
        out.push_back(std::move(e));
        nextTracked_.push_back(current_[c]);
      }
      c = end;
    } else if (t < tracked_.size() && (c >= current_.size() || before(tracked_[t], current_[c]))) {
      out.push_back(makeEvent(tracked_[t], Phase::Exit));
      ++t;
    } else {
      // Touching before and still: triggers report a stay.
      size_t end = c;
      while (end < current_.size() && !before(current_[c], current_[end])) ++end;
      if (current_[c].trigger) out.push_back(makeEvent(current_[c], Phase::Stay));
      // This step's entry replaces the old one, which refreshes its trigger flag. Distance is not
      // checked here: a gap of 0.005 is enough to stay but not to enter.
      nextTracked_.push_back(current_[c]);
      c = end;
      ++t;
    }
  }
  tracked_.swap(nextTracked_);
  // A pair has one event per step, so the key is unique and a plain sort (which, unlike a
  // stable one, needs no scratch buffer) gives the one order.
  std::sort(out.begin() + static_cast<long>(firstEvent), out.end(), [](const Event& x, const Event& y) {
    const int gx = groupOf(x), gy = groupOf(y);
    if (gx != gy) return gx < gy;
    return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
  });
}

ContactTracker::Event ContactTracker::makeEvent(const Pair& p, Phase phase) const {
  Event e;
  e.kind = p.trigger ? Kind::Trigger : Kind::Collision;
  e.phase = phase;
  // A solid collider 3 and a trigger 8 give idA 8 and idB 3; if both are triggers, 3 stays first.
  ColliderRecord* first = p.rlo;
  ColliderRecord* second = p.rhi;
  // The trigger of a trigger pair goes first, so that a trace reads "trigger, visitor".
  if (p.trigger && !first->trigger) std::swap(first, second);
  e.a = first->collider;
  e.b = second->collider;
  e.idA = first->id;
  e.idB = second->id;
  return e;
}

void ContactTracker::fillCollision(btCollisionDispatcher& dispatcher, const Pair* first, const Pair* last,
                                   Event& e) const {
  ColliderRecord* ra = first->rlo->collider == e.a.get() ? first->rlo : first->rhi;
  ColliderRecord* rb = ra == first->rlo ? first->rhi : first->rlo;
  e.forA.collider = rb->collider;
  e.forB.collider = ra->collider;
  // By now the solver has changed the current velocities, so the stored ones are used. If a moved
  // at (0, -3, 0) onto a static b, a receives (0, -3, 0) and b receives (0, 3, 0).
  const btVector3 va = ra->body ? ra->body->velocityBeforeStep : btVector3(0, 0, 0);
  const btVector3 vb = rb->body ? rb->body->velocityBeforeStep : btVector3(0, 0, 0);
  e.forA.relativeVelocity = toVec(va - vb);
  e.forB.relativeVelocity = toVec(vb - va);
  int lastManifold = -1;
  for (const Pair* p = first; p != last; ++p) {
    if (p->manifold == lastManifold) continue;
    lastManifold = p->manifold;
    const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(p->manifold);
    for (int i = 0; i < pm->getNumContacts(); ++i) {
      const btManifoldPoint& pt = pm->getContactPoint(i);
      ColliderRecord* x = colliderOf(pm->getBody0(), pt.m_index0);
      ColliderRecord* y = colliderOf(pm->getBody1(), pt.m_index1);
      const bool aIsBody0 = x == ra && y == rb;
      // The manifold of a compound body mixes points of several parts, so points of other pairs
      // are passed over.
      if (!aIsBody0 && !(x == rb && y == ra)) continue;
      // Bullet's normal points from body 1 toward body 0.
      const Vec3 normal = toVec(pt.m_normalWorldOnB);
      const Vec3 point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // The sign depends on which side a is in the manifold, so each collider receives a normal
      // that points toward itself.
      e.forA.contacts.push_back({point, aIsBody0 ? normal : -normal, pt.getDistance()});
      e.forB.contacts.push_back({point, aIsBody0 ? -normal : normal, pt.getDistance()});
    }
  }
}

}  // namespace engine::physics
