/*
 * Mirrors enabled colliders and rigid bodies into a Bullet world, steps it, writes the resulting
 * poses back and answers spatial queries. Registration and shape changes just queue records;
 * sync() compares transform stamps, moves what changed and then rebuilds what is queued, and it
 * runs before a step simulates and before a raycast or overlap query looks. A step then applies
 * requested moves, simulates, copies poses to transforms and delivers contact callbacks last.
 * Solid colliders are merged into their body's shape, while triggers and concave meshes stay
 * separate objects that follow the body as riders.
 */
#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btTransformUtil.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/BlockPool.h"
#include "engine/core/DebugLines.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletMemory.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/Narrowphase.h"
#include "engine/physics/internal/Records.h"
#include "engine/physics/internal/ShapeFactory.h"
#include "engine/physics/internal/ShapeMath.h"
#include "engine/physics/internal/StillPairs.h"

namespace engine {

using namespace physics;

namespace {

constexpr int kStaticMask = kGroupDynamic | kGroupKinematic;
constexpr int kBodyMask = kGroupStatic | kGroupDynamic | kGroupKinematic;

/// Changes whenever the transform or one of its parents changes (or it is re-parented).
std::uint64_t placementStamp(const Transform& t) {
  if (!t.parent()) return t.changeCount();
  std::uint64_t h = 1469598103934665603ull;
  // Each ancestor adds its address as well as its change count: two parents with equal counts
  // still give different input, so re-parenting shows in the stamp. A root has no chain to mix and
  // uses its plain count.
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    h = (h ^ p->changeCount()) * 1099511628211ull;
  }
  return h;
}

btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

bool nearlyEqual(const btTransform& a, const btTransform& b) {
  // Squared lengths are compared, so 1e-10 stands for 0.00001 units: a shift of 0.001 gives 1e-6
  // and counts as a move, while one of 0.000001 gives 1e-12 and is taken as rounding. The basis
  // rows get the same limit.
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > 1e-10f) return false;
  return true;
}

bool isIdentity(const btTransform& t) { return nearlyEqual(t, btTransform::getIdentity()); }

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// Overlapping pairs one world may hold: a level has a few thousand. Thousands of objects
/// piled in one spot (a script spawning 20,000 coins at a point) would make hundreds of
/// millions, more memory than Bullet's pair cache can get, and Bullet does not survive
/// that; past the budget new overlaps are ignored and the run is told once.
constexpr int kMaxPhysicsPairs = 200000;

/// Keeps apart what can never report anything: parts of one body, and pairs with neither a
/// trigger nor a dynamic body (group masks already keep static things apart).
struct PairFilter final : btOverlapFilterCallback {
  const btOverlappingPairCache* cache = nullptr;
  mutable bool full = false;  // a pair was refused for the budget since the last look
  bool closed = false;        // the engine is closing: nothing will step again

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (closed) return false;
    if (cache && cache->getNumOverlappingPairs() >= kMaxPhysicsPairs) {
      full = true;
      return false;
    }
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodyRecord* b0 = bodyOf(o0);
    const BodyRecord* b1 = bodyOf(o1);
    // Solids of one body share a single Bullet object, so this concerns its riders: without it a
    // body would report contacts with its own triggers.
    if (b0 && b0 == b1) return false;
    if (isTriggerObject(o0) || isTriggerObject(o1)) return true;
    return (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
  }
};

bool layerAndTriggerPass(const ColliderRecord& r, LayerMask mask, QueryTriggers triggers) {
  if (triggers == QueryTriggers::Ignore && r.trigger) return false;
  return mask.contains(r.collider->object().layer());
}

/// Visits the colliders whose boxes the ray crosses and keeps the nearest hit (equal
/// distances: the earlier-created collider).
struct RayVisitor final : btBroadphaseRayCallback {
  RayVisitor(const btVector3& o, const btVector3& d, btScalar reach, LayerMask m, QueryTriggers t)
      : from(o), dir(d), best(reach), mask(m), triggers(t) {
    // Bullet's ray test through its tree reads these inputs and expects the caller to fill them.
    // For a ray straight down, (0, -1, 0), the inverses are (BT_LARGE_FLOAT, -1, BT_LARGE_FLOAT)
    // and the signs 0, 1, 0; the large value avoids a division by zero.
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The user index says what the user pointer holds. A body's box covers its merged solids, so
    // they are tried one by one; its riders have boxes of their own and come through the first
    // branch, which keeps them from being counted twice.
    if (o->getUserIndex() == kTagCollider) {
      consider(*static_cast<const ColliderRecord*>(o->getUserPointer()));
    } else {
      for (const ColliderRecord* r : static_cast<const BodyRecord*>(o->getUserPointer())->solids)
        consider(*r);
    }
    return true;
  }

  void consider(const ColliderRecord& r) {
    if (!layerAndTriggerPass(r, mask, triggers)) return;
    // A hit at the same distance as the best replaces it only when made earlier.
    const btScalar limit = hit && r.id < hit->id ? std::nextafter(best, BT_LARGE_FLOAT) : best;
    btScalar t;
    btVector3 n;
    if (!rayHit(r, from, dir, limit, t, n)) return;
    // Catches what the widened limit lets through. With a best of 5 from collider 8, a hit at 5 by
    // collider 3 wins, one by collider 9 loses, and a hit one float step beyond 5 loses for both.
    if (hit && (t > best || (t == best && r.id > hit->id))) return;
    best = t;
    normal = n;
    hit = &r;
  }

  btVector3 from, dir;
  btScalar best;
  LayerMask mask;
  QueryTriggers triggers;
  const ColliderRecord* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

/// Runs `test` on every collider whose object's box meets the query box.
template <class Test>
struct OverlapCallback final : btBroadphaseAabbCallback {
  OverlapCallback(LayerMask m, QueryTriggers t, std::vector<Collider*>& o, Test&& fn)
      : mask(m), triggers(t), out(o), test(std::move(fn)) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagCollider) {
      consider(*static_cast<const ColliderRecord*>(o->getUserPointer()));
    } else {
      for (const ColliderRecord* r : static_cast<const BodyRecord*>(o->getUserPointer())->solids)
        consider(*r);
    }
    return true;
  }

  void consider(const ColliderRecord& r) {
    if (layerAndTriggerPass(r, mask, triggers) && test(r)) out.push_back(r.collider);
  }

  LayerMask mask;
  QueryTriggers triggers;
  std::vector<Collider*>& out;
  Test test;
};

/// Wakes the dynamic bodies whose boxes meet a box (something static moved there; with
/// `dynamic` false, appeared there), and tells the resting kinematic ones there to wake
/// for the next step: Bullet looks at no pair of two sleeping objects, and a static object
/// always sleeps.
struct WakeCallback final : btBroadphaseAabbCallback {
  explicit WakeCallback(bool dynamic = true) : dynamic(dynamic) {}
  bool dynamic;

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (dynamic && o->getUserIndex() == kTagBody && !o->isStaticOrKinematicObject()) o->activate(true);
    if (BodyRecord* b = bodyOf(o); b && b->resting) b->nudged = true;
    return true;
  }
};

// Physics worlds alive. The list of moved transforms is one for the process: with more
// than one world, each sync looks at every placement instead.
int g_worlds = 0;

// The count lets collectBelow skip subtrees nothing watches, so each watch must be paired with one
// unwatch on the same transform. The slot is a Ref, so that unwatch can tell when the transform
// has died first and then has no count to lower.
void watch(Ref<Transform>& slot, Transform& t) {
  t.watch(1);
  slot = &t;
}

void unwatch(Ref<Transform>& slot) {
  if (Transform* t = slot.get()) t->watch(-1);
  slot.reset();
}

void sortByCreation(std::vector<Collider*>& v) {
  std::sort(v.begin(), v.end(),
            [](const Collider* a, const Collider* b) { return a->creationIndex() < b->creationIndex(); });
}

}  // namespace

// The world ---------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& self_, Runtime& e)
      : self(self_), engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    filter.cache = world.getPairCache();
    // Static objects are updated by hand when they move; only moving ones every step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(toBt(gravity));
    ++g_worlds;
    bulletHeapInstalled();  // links Bullet's heap, which installed itself before main
    // Records of colliders and bodies made in play take blocks made now.
    blocks::keepRoom(sizeof(ColliderRecord), 128);
    blocks::keepRoom(sizeof(BodyRecord), 32);
  }

  ~Impl() {
    --g_worlds;
    // With the filter closed and the pairs dropped in one sweep, the removals below find an empty
    // pair cache; otherwise Bullet would search the whole cache once per object.
    filter.closed = true;
    dropPairs([](const btCollisionObject*) { return true; });
    for (auto& r : colliders) {
      if (r->object) world.removeCollisionObject(r->object.get());
      unwatch(r->watched);
      // Components can outlive the world; with null pointers their destructors and setters no
      // longer call into it.
      r->collider->world_ = nullptr;
      r->collider->record_ = nullptr;
    }
    for (auto& b : bodies) {
      if (b->body->getBroadphaseHandle()) world.removeRigidBody(b->body.get());
      unwatch(b->watched);
      b->rb->world_ = nullptr;
      b->rb->record_ = nullptr;
    }
  }

  PhysicsWorld& self;
  Runtime& engine;
  // Order matters from here on: the dispatcher takes the config, the world takes all four Bullet
  // parts, and members are destroyed in reverse, so the records below go before the shape factory,
  // the world and what the world points to.
  btDefaultCollisionConfiguration config;
  StillPairDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world;
  ShapeFactory shapes;
  ContactTracker contacts;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<ColliderRecord*> pendingColliders;
  std::vector<BodyRecord*> pendingBodies;
  std::uint64_t syncedChanges = ~0ull;
  std::uint64_t syncs = 0;
  std::vector<Transform*> movedScratch;  // of syncMoved
  std::vector<BodyRecord*> movedBodies;
  std::vector<ColliderRecord*> movedColliders;
  Vec3 gravity{0, -9.81f, 0};
  std::vector<ContactTracker::Event> events;
  int meshColliders = 0;  // mesh colliders watch their mesh for changes

  static ColliderRecord* rec(const Collider& c) { return static_cast<ColliderRecord*>(c.record_); }
  static BodyRecord* rec(const RigidBody& b) { return static_cast<BodyRecord*>(b.record_); }

  // Placement ---------------------------------------------------------------------------

  btTransform colliderPose(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    // The offset is already scaled, so just the rotation is applied. Center (1, 0, 0) at scale 2
    // gives the offset (2, 0, 0); turned 90 degrees about Y it lands at (0, 0, -2) from the
    // object's position.
    const Quat q = t.rotation();
    return toBt(t.position() + q * r.offset, q);
  }

  // Asks for a body registered with this world, where attachedRigidbody() asks for an active one:
  // a record must exist before a collider can join it. Bodies switched off or not yet added are
  // passed over in favour of one further up.
  BodyRecord* findBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      if (RigidBody* rb = t->object().getComponent<RigidBody>(); rb && rb->world_ == &self) return rec(*rb);
    return nullptr;
  }

  void markPending(ColliderRecord& r) {
    if (r.pending) return;
    r.pending = true;
    pendingColliders.push_back(&r);
  }

  void markBodyDirty(BodyRecord& b) {
    if (b.shapeDirty) return;
    b.shapeDirty = true;
    pendingBodies.push_back(&b);
  }

  void buildShape(ColliderRecord& r) {
    const ColliderShape s = r.collider->shape();
    const Transform& t = r.collider->transform();
    r.scale = t.lossyScale();
    r.isMesh = s.kind == ColliderShape::Kind::ConvexMesh || s.kind == ColliderShape::Kind::TriangleMesh;
    r.offset = r.isMesh ? Vec3(0) : s.center * r.scale;
    r.mesh = s.mesh;
    r.meshVersion = s.mesh ? s.mesh->version() : 0;
    // Needs r.body, which resolve() sets beforehand: the same triangle mesh is built as a hull
    // under a dynamic body and as a surface otherwise, so a change of isKinematic has to come back
    // through here.
    const bool dynamicBody = r.body && !r.body->kinematic;
    const bool triangles = s.kind == ColliderShape::Kind::TriangleMesh;
    if (triangles && dynamicBody && !r.warnedConcave) {
      log::warning(
          "MeshCollider on \"{}\": a dynamic body cannot use a non-convex mesh; using its convex hull",
          r.collider->object().name());
      r.warnedConcave = true;
    }
    r.shape = shapes.build(worldShape(s, t.position(), t.rotation(), r.scale), triangles && !dynamicBody,
                           r.shapeData);
  }

  /// Gives the collider its Bullet presence for its current body (or none).
  void place(ColliderRecord& r) {
    if (!r.shape) return;
    if (!r.body) {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setCollisionShape(r.shape.get());
      r.object->setWorldTransform(colliderPose(r));
      r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      // Asleep like Bullet's own static bodies, so that resting bodies cost nothing.
      r.object->setActivationState(ISLAND_SLEEPING);
      r.object->setUserPointer(&r);
      r.object->setUserIndex(kTagCollider);
      world.addCollisionObject(r.object.get(), kGroupStatic, kStaticMask);
      btVector3 lo, hi;
      r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), lo, hi);
      WakeCallback wake(false);
      broadphase.aabbTest(lo, hi, wake);
      return;
    }
    BodyRecord& b = *r.body;
    // The collider's pose seen from the body. Body at x = 10 and collider at x = 12, both
    // unturned, give a local x of 2, and multiplying by the body's pose later gives 12 back.
    r.local = poseOf(b.rb->transform()).inverse() * colliderPose(r);
    // Both kinds need an object of their own: contact response is a flag on the whole Bullet
    // object, so one trigger would turn off the solids merged with it too, and a concave surface
    // is kept out of the body's compound.
    if (r.trigger || r.shape->isConcave()) {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setCollisionShape(r.shape.get());
      r.object->setWorldTransform(b.body->getWorldTransform() * r.local);
      r.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      r.object->setActivationState(DISABLE_DEACTIVATION);
      r.object->setUserPointer(&r);
      r.object->setUserIndex(kTagCollider);
      world.addCollisionObject(r.object.get(), b.group(), kBodyMask);
      b.riders.push_back(&r);
      b.nudged = true;
      return;
    }
    // Kept in creation order by id, whatever the order of enabling, so that child indices of the
    // compound stay the same for the same set of colliders.
    auto at =
        std::lower_bound(b.solids.begin(), b.solids.end(), &r,
                         [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
    b.solids.insert(at, &r);
    markBodyDirty(b);
  }

  /// Drops, in one pass, every overlapping pair with an object `doomed` says is going.
  template <class Doomed>
  void dropPairs(Doomed doomed) {
    struct Drop final : btOverlapCallback {
      Doomed& doomed;
      explicit Drop(Doomed& d) : doomed(d) {}
      bool processOverlap(btBroadphasePair& pair) override {
        return doomed(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
               doomed(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
      }
    } drop(doomed);
    world.getPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
  }

  /// Takes the collider out of Bullet and off its body. Touches no transform, so that it
  /// is safe while objects are being torn down.
  void unplace(ColliderRecord& r) {
    if (r.object) {
      // Bullet holds a bare pointer to the object, so it has to leave the world before it is
      // freed.
      world.removeCollisionObject(r.object.get());
      r.object.reset();
    }
    if (r.body) {
      auto& riders = r.body->riders;
      riders.erase(std::remove(riders.begin(), riders.end(), &r), riders.end());
      auto& solids = r.body->solids;
      // Riders are separate objects, so just a lost solid changes the body's shape and calls for a
      // rebuild. That rebuild must come before the next simulation, as the body still points at
      // the old shape.
      if (std::find(solids.begin(), solids.end(), &r) != solids.end()) {
        solids.erase(std::remove(solids.begin(), solids.end(), &r), solids.end());
        markBodyDirty(*r.body);
      }
    }
    r.body = nullptr;
  }

  void resolve(ColliderRecord& r) {
    // The steps build on one another: the old presence goes first, then the trigger flag and the
    // owner are settled, because buildShape picks the shape by the owner and place picks solid,
    // rider or static by both. The stamp comes last, so the next sync sees no change.
    unplace(r);
    r.trigger = r.collider->isTrigger();
    r.body = findBody(*r.collider);
    buildShape(r);
    place(r);
    r.stamp = placementStamp(r.collider->transform());
  }

  void applyBodySettings(BodyRecord& b) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    btCollisionShape* shape = body.getCollisionShape();
    if (b.kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet reads zero mass as immovable, so a dynamic body gets at least kMinMass.
      const btScalar m = std::max(rb.mass(), RigidBody::kMinMass);
      btVector3 inertia(0, 0, 0);
      if (!rb.freezeRotation()) {
        // An empty body has no shape to measure: a cube of edge 1 has m * (1 + 1) / 12 = m / 6
        // about each axis, so a mass of 6 gives an inertia of 1.
        if (shape == &b.empty)
          inertia = btVector3(1, 1, 1) * (m / 6);  // as a unit cube
        else
          shape->calculateLocalInertia(m, inertia);
      }
      body.setMassProps(m, inertia);
      body.setAngularFactor(rb.freezeRotation() ? 0 : 1);
      // The plain setActivationState ignores a change away from DISABLE_DEACTIVATION, so a body
      // that was kinematic must be forced back, or it could not fall asleep again.
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    // Bullet multiplies velocity by (1 - damping) to the power dt, which with this conversion is
    // exp(-drag * dt). A drag of 1 gives a damping of about 0.632 and leaves 37% of the speed
    // after one second, whether that second is taken in 50 steps or 100.
    body.setDamping(1 - std::exp(-rb.drag()), 1 - std::exp(-rb.angularDrag()));
    if (rb.useGravity() && !b.kinematic) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(toBt(gravity));
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void rebuildBody(BodyRecord& b) {
    b.shapeDirty = false;
    b.nudged = true;
    // Out and in again, because Bullet takes group and mask on adding. A body registered since the
    // last sync has no broadphase handle yet and enters the world here for the first time.
    if (b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
    btCollisionShape* shape = &b.empty;
    std::unique_ptr<btCompoundShape> compound;
    // The compound's child i is solids[i]: contact points and ray hits name parts that way.
    if (b.solids.size() == 1 && isIdentity(b.solids[0]->local)) {
      shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
      compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
      for (ColliderRecord* s : b.solids) compound->addChildShape(s->local, s->shape.get());
      shape = compound.get();
    }
    // The new shape is set before the old compound is freed on the next line, so the body does not
    // point at freed memory.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    // Inertia depends on the shape, so the settings are applied again after it changed, and before
    // addRigidBody, which reads the gravity flag and whether the body is static or kinematic.
    applyBodySettings(b);
    world.addRigidBody(b.body.get(), b.group(), kBodyMask);
    for (ColliderRecord* r : b.riders) {
      // Riders take the body's group, which changes with isKinematic.
      world.removeCollisionObject(r->object.get());
      world.addCollisionObject(r->object.get(), b.group(), kBodyMask);
    }
  }

  void followRiders(BodyRecord& b) {
    // Riders are not attached in Bullet; their pose is the body's times the stored local one, and
    // their boxes must be refreshed by hand or the broadphase would look for them at the old
    // place.
    for (ColliderRecord* r : b.riders) {
      r->object->setWorldTransform(b.body->getWorldTransform() * r->local);
      world.updateSingleAabb(r->object.get());
    }
  }

  void teleport(BodyRecord& b) {
    b.nudged = true;
    const btTransform pose = poseOf(b.rb->transform());
    b.body->setWorldTransform(pose);
    // Bullet takes a kinematic body's velocity from the gap between these two transforms. Setting
    // both makes the jump carry no velocity, unlike a move through applyMove.
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
    if (b.body->getBroadphaseHandle()) world.updateSingleAabb(b.body.get());
    followRiders(b);
    b.stamp = placementStamp(b.rb->transform());
  }

  void moveStatic(ColliderRecord& r) {
    const btTransform pose = colliderPose(r);
    if (nearlyEqual(pose, r.object->getWorldTransform())) return;
    btVector3 lo0, hi0, lo1, hi1;
    r.shape->getAabb(r.object->getWorldTransform(), lo0, hi0);
    r.object->setWorldTransform(pose);
    world.updateSingleAabb(r.object.get());
    r.shape->getAabb(pose, lo1, hi1);
    // Sleeping bodies do not look for new contacts: wake the ones near both places.
    WakeCallback wake;
    // One box spanning both places: 0..1 before and 10..11 after on an axis becomes 0..11, so
    // bodies between them are woken too.
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    broadphase.aabbTest(lo0, hi0, wake);
  }

  void moved(ColliderRecord& r) {
    if (r.pending) return;  // placed afresh by processPending anyway
    const Transform& t = r.collider->transform();
    // Owner and scale decide how the shape is built, so a change in either means a full resolve;
    // position and rotation alone can be patched in place.
    if (findBody(*r.collider) != r.body || t.lossyScale() != r.scale) {
      markPending(r);
      return;
    }
    if (!r.shape) return;
    if (!r.body) {
      moveStatic(r);
      return;
    }
    // On the body's own object the local pose is just the scaled offset, which no movement
    // changes, and teleport() has already carried the collider along.
    if (&r.collider->object() == &r.body->rb->object()) return;
    const btTransform local = poseOf(r.body->rb->transform()).inverse() * colliderPose(r);
    if (nearlyEqual(local, r.local)) return;
    r.local = local;
    if (r.object)
      followRiders(*r.body);
    else
      markBodyDirty(*r.body);
  }

  void processPending() {
    while (!pendingColliders.empty() || !pendingBodies.empty()) {
      // Swapped out, so that what resolve() queues goes to fresh lists. Colliders come before
      // bodies because resolving them changes the solids that rebuildBody merges: five colliders
      // added to one body cost one rebuild.
      std::vector<ColliderRecord*> list;
      list.swap(pendingColliders);
      for (ColliderRecord* r : list) {
        r->pending = false;
        resolve(*r);
      }
      std::vector<BodyRecord*> dirty;
      dirty.swap(pendingBodies);
      for (BodyRecord* b : dirty)
        if (b->shapeDirty) rebuildBody(*b);
    }
  }

  /// Brings Bullet up to date with what code changed since the last step or query.
  void sync() {
    // A cheap way out when no transform changed. Pending records are handled either way, since a
    // new radius or mesh moves no transform.
    if (Transform::globalChangeCount() != syncedChanges) {
      if (g_worlds == 1)
        syncMoved();
      else
        syncAll();
    }
    processPending();
    syncedChanges = Transform::globalChangeCount();
  }

  void syncAll() {
    // Bodies go first: moved() places riders by their body's Bullet pose, which teleport() has to
    // have brought up to date.
    for (auto& b : bodies)
      if (placementStamp(b->rb->transform()) != b->stamp) teleport(*b);
    for (auto& r : colliders)
      if (const std::uint64_t stamp = placementStamp(r->collider->transform()); stamp != r->stamp) {
        r->stamp = stamp;
        moved(*r);
      }
  }

  /// As syncAll, for the records at or below the transforms that changed: the same
  /// records in the same order (bodies, then colliders, each by their place in the lists).
  void syncMoved() {
    // A new number for this pass. If a parent and its child both moved, the child is reached
    // twice, once through each; the record's seen number equals syncs the second time and it is
    // not listed again.
    ++syncs;
    Transform::takeMoved(movedScratch);
    movedBodies.clear();
    movedColliders.clear();
    for (Transform* t : movedScratch) collectBelow(*t);
    auto bySlot = [](const auto* x, const auto* y) { return x->slot < y->slot; };
    std::sort(movedBodies.begin(), movedBodies.end(), bySlot);
    std::sort(movedColliders.begin(), movedColliders.end(), bySlot);
    for (BodyRecord* b : movedBodies)
      if (placementStamp(b->rb->transform()) != b->stamp) teleport(*b);
    for (ColliderRecord* r : movedColliders)
      if (const std::uint64_t stamp = placementStamp(r->collider->transform()); stamp != r->stamp) {
        r->stamp = stamp;
        moved(*r);
      }
  }

  void collectBelow(Transform& t) {
    if (!t.watchedBelow()) return;
    for (const auto& c : t.object().components()) {
      const TypeInfo& type = c->typeInfo();
      if (detail::isA<RigidBody>(*c, type)) {
        auto* rb = static_cast<RigidBody*>(c.get());
        if (BodyRecord* b = rb->world_ == &self ? rec(*rb) : nullptr; b && b->seen != syncs) {
          b->seen = syncs;
          movedBodies.push_back(b);
        }
      } else if (detail::isA<Collider>(*c, type)) {
        auto* col = static_cast<Collider*>(c.get());
        if (ColliderRecord* r = col->world_ == &self ? rec(*col) : nullptr; r && r->seen != syncs) {
          r->seen = syncs;
          movedColliders.push_back(r);
        }
      }
    }
    for (Transform* child : t.children()) collectBelow(*child);
  }

  void checkMeshes() {
    if (meshColliders == 0) return;
    for (auto& r : colliders) {
      if (!r->isMesh) continue;
      // Asked afresh at each step, because the MeshFilter can be given another mesh without
      // telling the collider; the version catches edits inside the same mesh.
      const ColliderShape s = r->collider->shape();
      if (s.mesh != r->mesh || (s.mesh && s.mesh->version() != r->meshVersion)) markPending(*r);
    }
  }

  void updateGravity() {
    const Vec3 g = engine.activeScene().settings.physics.gravity;
    if (g == gravity) return;
    gravity = g;
    world.setGravity(toBt(g));
    for (auto& b : bodies)
      if (!b->kinematic && b->rb->useGravity()) {
        // The world's setGravity passes sleeping bodies by, so each one gets the value here and is
        // woken to react to it.
        b->body->setGravity(toBt(g));
        b->body->activate(true);
      }
  }

  /// A kinematic body made only of triggers: it pushes nothing and wakes nothing, so while
  /// it stands still Bullet has nothing to do for it.
  static bool mayRest(const BodyRecord& b) {
    // Solids push, and so does a non-trigger rider, a concave mesh, so either rules resting out.
    // With no riders all_of is true: a bare kinematic body may rest too.
    if (!b.kinematic || !b.solids.empty()) return false;
    return std::all_of(b.riders.begin(), b.riders.end(), [](const ColliderRecord* r) { return r->trigger; });
  }

  void rest(BodyRecord& b) {
    b.resting = true;
    b.body->forceActivationState(ISLAND_SLEEPING);
    for (ColliderRecord* r : b.riders) r->object->forceActivationState(ISLAND_SLEEPING);
  }

  /// Back to the states the body and its riders have when placed.
  void wake(BodyRecord& b) {
    b.resting = false;
    if (b.kinematic)
      b.body->forceActivationState(DISABLE_DEACTIVATION);
    else
      b.body->activate(true);
    for (ColliderRecord* r : b.riders) r->object->forceActivationState(DISABLE_DEACTIVATION);
  }

  void applyMove(BodyRecord& b, float dt) {
    const btTransform current = b.body->getWorldTransform();
    const btTransform target(b.hasMoveRotation ? toBt(b.moveRotation) : current.getRotation(),
                             b.hasMovePosition ? toBt(b.movePosition) : current.getOrigin());
    if (b.kinematic) {
      // Bullet takes a kinematic body's velocity from this move, and pushes with it.
      b.body->setWorldTransform(target);
      return;
    }
    b.restoreVelocity = true;
    // Saved because the velocity set below is borrowed for one step; step() puts these back
    // afterwards.
    b.savedLinear = b.body->getLinearVelocity();
    b.savedAngular = b.body->getAngularVelocity();
    btVector3 linear, angular;
    // The speed that covers the gap in this one step: 0.5 units with dt = 0.02 gives 25 units per
    // second. Going by velocity lets contacts stop the body on the way, which placing it would
    // not.
    btTransformUtil::calculateVelocity(current, target, dt, linear, angular);
    b.body->setLinearVelocity(linear);
    b.body->setAngularVelocity(b.hasMoveRotation ? angular : b.savedAngular);
    b.body->activate(true);
  }

  void step(float dt) {
    checkMeshes();
    sync();
    updateGravity();
    for (auto& b : bodies) {
      // Read before applyMove overwrites a dynamic body's velocity, so it is the speed the body
      // really had.
      b->velocityBeforeStep = b->body->getLinearVelocity();
      b->activeBefore = b->body->isActive();
      const bool moves = b->hasMovePosition || b->hasMoveRotation;
      if (b->resting && (moves || b->nudged || !mayRest(*b))) wake(*b);
      if (moves) applyMove(*b, dt);
    }
    dispatcher.beginStep();
    // Zero substeps makes Bullet take one step of exactly dt rather than cutting time into fixed
    // slices of its own, so the velocities from applyMove fit.
    world.stepSimulation(dt, 0);
    dispatcher.endStep();
    if (filter.full) {
      filter.full = false;
      engine.reportContentFailure(fmt::format(
          "physics: more than {} overlapping pairs (the budget of one scene); further overlaps are ignored",
          kMaxPhysicsPairs));
    }
    bool rescan = false;
    for (auto& bp : bodies) {
      BodyRecord& b = *bp;
      const bool moved = b.hasMovePosition || b.hasMoveRotation;
      b.hasMovePosition = b.hasMoveRotation = false;
      // Stood still through a whole step: its velocity is zero and its pairs were looked
      // at where it stands.
      if (!moved && !b.nudged && !b.resting && mayRest(b)) rest(b);
      b.nudged = false;
      if (b.restoreVelocity) {
        b.restoreVelocity = false;
        b.body->setLinearVelocity(b.savedLinear);
        b.body->setAngularVelocity(b.savedAngular);
      }
      // activeBefore matters for a body that fell asleep during this very step: its last bit of
      // movement still has to reach the transform. A kinematic body is written back just when a
      // move was requested, since Bullet does not move it otherwise.
      if (b.kinematic ? !moved : !(moved || b.activeBefore || b.body->isActive())) continue;
      const btTransform& t = b.body->getWorldTransform();
      Transform& tr = b.rb->object().transform();
      tr.setPosition(toVec(t.getOrigin()));
      tr.setRotation(toQuat(t.getRotation()));
      followRiders(b);
      // The write-back raised the change counts itself. Stamps taken now make the next sync see
      // nothing new; otherwise it would teleport the body onto its own pose and wake it.
      b.stamp = placementStamp(tr);
      for (ColliderRecord* r : b.solids) r->stamp = placementStamp(r->collider->object().transform());
      for (ColliderRecord* r : b.riders) r->stamp = placementStamp(r->collider->object().transform());
      // Children may carry things this body does not own (bodies of their own): look at
      // them at the next sync.
      if (tr.childCount() > 0) rescan = true;
    }
    if (!rescan) {
      // What moved here was this step's own write-back, already mirrored.
      syncedChanges = Transform::globalChangeCount();
      if (g_worlds == 1) Transform::takeMoved(movedScratch);
    }
    deliverContacts();
  }

  // Contacts --------------------------------------------------------------------------------

  void deliverContacts() {
    events.clear();
    contacts.update(dispatcher, events);
    for (const ContactTracker::Event& e : events) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      // Colliders that an earlier callback destroyed or switched off are out.
      if (!a || !b || a->world_ != &self || b->world_ != &self) continue;
      const bool trigger = e.kind == ContactTracker::Kind::Trigger;
      if (trace::enabled()) {
        const char* phase = e.phase == ContactTracker::Phase::Enter  ? "enter"
                            : e.phase == ContactTracker::Phase::Exit ? "exit"
                                                                     : nullptr;
        if (phase)
          trace::emit("contact", {{"kind", trigger ? "trigger" : "collision"},
                                  {"phase", phase},
                                  {"a", a->object().name()},
                                  {"b", b->object().name()}});
      }
      if (!trigger && e.phase != ContactTracker::Phase::Enter) continue;
      // Each side receives its own Collision, seen from that side; sendTo checks both colliders
      // again, since a callback in the first call may destroy either.
      sendTo(e.a, e.b, e, e.forA);
      sendTo(e.b, e.a, e, e.forB);
    }
    events.clear();
  }

  /// Calls every active component of the collider's object, then of its body's object when
  /// that is another one.
  void sendTo(const Ref<Collider>& self_, const Ref<Collider>& other, const ContactTracker::Event& e,
              const Collision& collision) {
    Collider* me = self_.get();
    if (!me || !other) return;
    Object* first = &me->object();
    Object* second = nullptr;
    if (ColliderRecord* r = rec(*me); r && r->body && &r->body->rb->object() != first)
      second = &r->body->rb->object();
    // Held as a Ref, since a callback on the first object may destroy the second before its turn.
    const Ref<Object> secondRef(second);
    const unsigned hook = e.kind == ContactTracker::Kind::Collision ? kHookCollisionEnter
                          : e.phase == ContactTracker::Phase::Enter ? kHookTriggerEnter
                          : e.phase == ContactTracker::Phase::Stay  ? kHookTriggerStay
                                                                    : kHookTriggerExit;
    for (const Ref<Object>& target : {Ref<Object>(first), secondRef}) {
      // By index, re-checking the object: a callback may add components or destroy things.
      for (size_t i = 0; target && i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        Collider* you = other.get();
        if (!you) return;
        if (!c->isActive() || !c->started()) continue;
        // The base class's hooks do nothing: a type that overrides none of this kind is
        // passed over (unless its descriptor is shared with a class that may).
        if (const TypeInfo& type = c->typeInfo(); !type.shared() && !(type.hooks() & hook)) continue;
        if (e.kind == ContactTracker::Kind::Collision)
          c->onCollisionEnter(collision);
        else if (e.phase == ContactTracker::Phase::Enter)
          c->onTriggerEnter(*you);
        else if (e.phase == ContactTracker::Phase::Stay)
          c->onTriggerStay(*you);
        else
          c->onTriggerExit(*you);
      }
    }
  }
};

// Registration --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::find() {
  return Runtime::exists() ? Runtime::current().service<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::add(Collider& c) {
  if (c.world_) return;
  auto r = std::make_unique<ColliderRecord>();
  r->collider = &c;
  r->id = c.creationIndex();
  r->slot = impl_->colliders.size();
  c.world_ = this;
  c.record_ = r.get();
  watch(r->watched, c.transform());
  ColliderRecord& ref = *r;
  impl_->colliders.push_back(std::move(r));
  // Placed at the next sync (every step and query begins with one), once the object's other
  // components, a body among them, have joined too.
  impl_->markPending(ref);
  // Set now rather than left to buildShape, because a collider may be removed before its first
  // sync and remove() must then lower the count raised here.
  ref.isMesh = dynamic_cast<const MeshCollider*>(&c) != nullptr;
  if (ref.isMesh) ++impl_->meshColliders;
}

namespace {
// Removes the record in `slot` of a slot-indexed list by moving the last record there.
template <class List>
void removeFromSlot(List& list, size_t slot) {
  // Keeps removal from shifting the list: of slots 0 to 4, removing 1 puts the record of 4 into 1
  // and updates its number. For the last slot the swap changes nothing. pop_back frees the record,
  // so no pointer to it may be left in a queue.
  std::swap(list[slot], list.back());
  list[slot]->slot = slot;
  list.pop_back();
}
}  // namespace

void PhysicsWorld::remove(Collider& c) {
  ColliderRecord* r = Impl::rec(c);
  if (!r) return;
  impl_->contacts.forget(r->id);
  impl_->unplace(*r);
  unwatch(r->watched);
  if (r->isMesh) --impl_->meshColliders;
  auto& pending = impl_->pendingColliders;
  pending.erase(std::remove(pending.begin(), pending.end(), r), pending.end());
  removeFromSlot(impl_->colliders, r->slot);
  c.world_ = nullptr;
  c.record_ = nullptr;
}

void PhysicsWorld::shapeChanged(Collider& c) {
  if (ColliderRecord* r = Impl::rec(c)) impl_->markPending(*r);
}

void PhysicsWorld::add(RigidBody& rb) {
  if (rb.world_) return;
  auto owned = std::make_unique<BodyRecord>();
  BodyRecord& b = *owned;
  b.rb = &rb;
  b.kinematic = rb.isKinematic();
  b.slot = impl_->bodies.size();
  // No motion state is given: step() copies poses to the transforms itself. The body starts with
  // the empty shape and enters Bullet's world at the next sync, through the dirty mark at the end.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass(), RigidBody::kMinMass), nullptr, &b.empty);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kTagBody);
  const btTransform pose = poseOf(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  impl_->applyBodySettings(b);
  b.stamp = placementStamp(rb.transform());
  watch(b.watched, rb.transform());
  rb.world_ = this;
  rb.record_ = &b;
  impl_->bodies.push_back(std::move(owned));

  if (!b.kinematic) {
    // Velocity goes in first, since setting it after the impulses would wipe them out. With a
    // velocity of 2, a mass of 2 and an impulse of 4, the body starts at 2 + 4 / 2 = 4. Forces
    // wait for the next step instead.
    b.body->setLinearVelocity(toBt(rb.velocity_));
    b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    b.body->applyCentralForce(toBt(rb.pendingForce_));
    b.body->applyTorque(toBt(rb.pendingTorque_));
    b.body->applyCentralImpulse(toBt(rb.pendingImpulse_));
    b.body->applyTorqueImpulse(toBt(rb.pendingAngularImpulse_));
  }
  // Cleared for kinematic bodies too, where they were not applied, so that they do not turn up
  // later.
  rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = Vec3(0);

  // Colliders here and below (down to objects with bodies of their own) now move with it.
  auto adopt = [&](auto&& self, Object& o) -> void {
    if (&o != &rb.object())
      if (RigidBody* other = o.getComponent<RigidBody>(); other && other->world_ == this) return;
    for (Collider* c : o.getComponents<Collider>())
      if (ColliderRecord* r = Impl::rec(*c)) {
        impl_->unplace(*r);
        impl_->markPending(*r);
      }
    for (Transform* child : o.transform().children()) self(self, child->object());
  };
  adopt(adopt, rb.object());
  impl_->markBodyDirty(b);
}

void PhysicsWorld::remove(RigidBody& rb) {
  BodyRecord* b = Impl::rec(rb);
  if (!b) return;
  // Kept in the component, so that a dynamic body switched off and on again goes on with the speed
  // it had.
  rb.velocity_ = toVec(b->body->getLinearVelocity());
  rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
  // Its colliders find their new owner (a body further up, or none) at the next sync.
  std::vector<ColliderRecord*> attached = b->solids;
  attached.insert(attached.end(), b->riders.begin(), b->riders.end());
  for (ColliderRecord* r : attached) {
    impl_->unplace(*r);
    impl_->markPending(*r);
  }
  if (b->body->getBroadphaseHandle()) impl_->world.removeRigidBody(b->body.get());
  unwatch(b->watched);
  // unplace() above may have marked this body dirty, so its pointer is taken out of the queue
  // after that loop and before the record is freed.
  auto& pending = impl_->pendingBodies;
  pending.erase(std::remove(pending.begin(), pending.end(), b), pending.end());
  removeFromSlot(impl_->bodies, b->slot);
  rb.world_ = nullptr;
  rb.record_ = nullptr;
}

void PhysicsWorld::teleport(RigidBody& rb) {
  if (BodyRecord* b = Impl::rec(rb)) impl_->teleport(*b);
}

void PhysicsWorld::settingsChanged(RigidBody& rb) {
  BodyRecord* b = Impl::rec(rb);
  if (!b) return;
  if (b->kinematic != rb.isKinematic()) {
    // Which colliders ride along and which shapes they take depend on it: rebuild them.
    b->kinematic = rb.isKinematic();
    std::vector<ColliderRecord*> attached = b->solids;
    attached.insert(attached.end(), b->riders.begin(), b->riders.end());
    for (ColliderRecord* r : attached) {
      impl_->unplace(*r);
      impl_->markPending(*r);
    }
    impl_->markBodyDirty(*b);
    return;
  }
  impl_->applyBodySettings(*b);
  b->body->activate(true);
  b->nudged = true;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::syncTransforms() { impl_->sync(); }

void PhysicsWorld::step(float dt) {
  if (dt > 0) impl_->step(dt);
}

void PhysicsWorld::onPhysicsStep(float dt) { step(dt); }
void PhysicsWorld::onFrameEnd() { DebugLines::current().endFrame(impl_->engine.time().time()); }

void PhysicsWorld::onSceneUnloading(Scene& scene) {
  // One pass over the pairs for the whole scene. Removing objects singly has Bullet search the
  // pair cache for each one; 1,000 objects and 5,000 pairs would come to five million looks.
  impl_->dropPairs([&scene](const btCollisionObject* o) {
    const Object& owner = o->getUserIndex() == kTagCollider
                              ? static_cast<const ColliderRecord*>(o->getUserPointer())->collider->object()
                              : static_cast<const BodyRecord*>(o->getUserPointer())->rb->object();
    return &owner.scene() == &scene;
  });
}

void PhysicsWorld::onEngineClosing() {
  impl_->filter.closed = true;
  impl_->dropPairs([](const btCollisionObject*) { return true; });
}

// Queries ------------------------------------------------------------------------------------

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
  const float len = glm::length(direction);
  // The negated tests also turn NaN away. A zero direction could not be normalised below.
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  impl_->sync();
  if (impl_->world.getNumCollisionObjects() == 0) return false;
  const Vec3 dir = direction / len;
  float reach = maxDistance;
  if (!std::isfinite(reach)) {
    // The broadphase wants a segment: end it just past the farthest corner of everything.
    btVector3 lo, hi;
    impl_->broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 o = origin;
    // Per axis, the larger distance to either side of the box. From the origin with everything
    // inside (-10, 0, -10) to (10, 5, 10) this is (10, 5, 10), 15 long, so the ray ends at 16.
    const Vec3 far = glm::max(glm::abs(toVec(lo) - o), glm::abs(toVec(hi) - o));
    reach = glm::length(far) + 1;
  }
  RayVisitor visitor(toBt(origin), toBt(dir), reach, mask, triggers);
  impl_->broadphase.rayTest(toBt(origin), toBt(origin + dir * reach), visitor);
  if (!visitor.hit) return false;
  hit.distance = visitor.best;
  hit.point = origin + dir * hit.distance;
  const Vec3 n = toVec(visitor.normal);
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
  hit.collider = visitor.hit->collider;
  return true;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                 LayerMask mask, QueryTriggers triggers) {
  out.clear();
  if (!(radius >= 0)) return;
  impl_->sync();
  const btVector3 c = toBt(center);
  const btVector3 ext(radius, radius, radius);
  OverlapCallback cb(mask, triggers, out,
                     [&](const ColliderRecord& r) { return overlapsSphere(r, c, radius); });
  impl_->broadphase.aabbTest(c - ext, c + ext, cb);
  sortByCreation(out);
}

void PhysicsWorld::overlapSphereTagged(const Vec3& center, float radius, std::string_view tag,
                                       std::vector<Collider*>& out, LayerMask mask, QueryTriggers triggers) {
  out.clear();
  if (!(radius >= 0)) return;
  impl_->sync();
  const btVector3 c = toBt(center);
  const btVector3 ext(radius, radius, radius);
  OverlapCallback cb(mask, triggers, out, [&](const ColliderRecord& r) {
    return r.collider->object().compareTag(tag) && overlapsSphere(r, c, radius);
  });
  impl_->broadphase.aabbTest(c - ext, c + ext, cb);
  sortByCreation(out);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  overlapSphere(center, radius, out, mask, triggers);
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, LayerMask mask, std::size_t maxResults,
                                                QueryTriggers triggers) {
  std::vector<Collider*> out;
  if (maxResults == 0) return out;
  impl_->sync();
  btBoxShape box(toBt(glm::abs(halfExtents)));
  // Bullet rounds shapes by a collision margin; zero keeps the box at the exact size asked for.
  box.setMargin(0);
  const btTransform where = toBt(center, glm::normalize(rotation));
  btVector3 lo, hi;
  box.getAabb(where, lo, hi);
  OverlapCallback cb(mask, triggers, out,
                     [&](const ColliderRecord& r) { return overlapsBox(r, box, where); });
  impl_->broadphase.aabbTest(lo, hi, cb);
  sortByCreation(out);
  // Cut after sorting, so the earliest created stay: with 5 hits and a limit of 2, the two oldest,
  // whichever the tree found first.
  if (out.size() > maxResults) out.resize(maxResults);
  return out;
}

Vec3 PhysicsWorld::closestPoint(const Vec3& point, const Collider& collider, bool withRounding) {
  ColliderRecord* r = Impl::rec(collider);
  // Boxes, spheres and capsules are worked out from the component itself, so they answer even
  // while unregistered. A mesh needs the built shape in its record, and without a record the point
  // is given back unchanged.
  const ColliderShape s = collider.shape();
  if (s.kind != ColliderShape::Kind::ConvexMesh && s.kind != ColliderShape::Kind::TriangleMesh)
    return closestPointOnPrimitive(worldShape(s, collider.transform()), point);
  if (!r || collider.world_ != this) return point;
  impl_->sync();
  btVector3 out;
  return nearestPoint(*r, toBt(point), out, withRounding) ? toVec(out) : point;
}

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
