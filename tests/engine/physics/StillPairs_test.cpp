// The still-pair dispatcher against Bullet's own: the same scene stepped in two worlds, one
// with each dispatcher, must have the same placements and the same contact points, field by
// field, after every step, while things come to rest, stand still, and are moved or
// changed again.
#include "engine/physics/internal/StillPairs.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using engine::physics::StillPairDispatcher;

// Equal means the same bytes, which is stricter than ==: 0.0f and -0.0f differ here, and the
// unused fourth component of a btVector3 counts too.
template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// One world and the objects every scene has, in the same order in each world.
struct World {
  explicit World(bool still) {
    if (still)
      dispatcher = std::make_unique<StillPairDispatcher>(&config);
    else
      dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    // Bullet keeps these as plain pointers and owns none of them, so they are members declared
    // ahead of the world and outlive it.
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    // With this off, Bullet refreshes the bounding boxes of active objects only, so the sleeping
    // ground is left out of that pass.
    world->setForceUpdateAllAabbs(false);
    // Four points make a tetrahedron, filled in before a body uses the shape.
    hull.addPoint(btVector3(-0.4f, -0.5f, -0.4f));
    hull.addPoint(btVector3(0.5f, -0.5f, -0.3f));
    hull.addPoint(btVector3(0, -0.5f, 0.5f));
    hull.addPoint(btVector3(0, 0.6f, 0));
    // Static ground, asleep as the engine keeps static colliders.
    ground = add(&groundShape, btVector3(0, -1, 0), 0, btCollisionObject::CF_STATIC_OBJECT, ISLAND_SLEEPING);
    // Resting trigger zones of kinematic bodies: a box and a hull sunk into the ground.
    zone = add(&zoneShape, btVector3(2, -0.1f, 0), 0,
               btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
               DISABLE_DEACTIVATION);
    // Placed at y -0.2, the hull reaches from -0.7 to 0.4, across the ground's top at 0. The ball
    // dropped above it passes through, because the zone gives no contact response, and lands on
    // the ground.
    add(&hull, btVector3(-2, -0.2f, 1), 0,
        btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
        DISABLE_DEACTIVATION);
    // Dynamic things that fall, touch the zones and come to rest.
    crate = add(&crateShape, btVector3(2, 2, 0.2f), 1, 0, ACTIVE_TAG);
    add(&ballShape, btVector3(-2, 1.5f, 1), 1, 0, ACTIVE_TAG);
    // Falls clear of both zones and meets bare ground.
    add(&capsuleShape, btVector3(0, 3, -1), 1, 0, ACTIVE_TAG);
  }

  // The bodies are declared after the world and so are destroyed before it. They have to leave it
  // here, while both still exist, or the world would hold dangling pointers.
  ~World() {
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }

  btCollisionObject* add(btCollisionShape* shape, const btVector3& at, btScalar mass, int flags, int state) {
    btVector3 inertia(0, 0, 0);
    // A mass of 0 keeps the inertia at zero, which is how Bullet marks a body that forces do not
    // move.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // Without a motion state the body's own world transform is its placement, so a change can
    // write to it directly and difference() can read it back.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    // Replaces the static flag that Bullet sets on a body of mass 0; otherwise the kinematic zones
    // would count as static. It has to come before addRigidBody, which treats static bodies
    // differently.
    body->setCollisionFlags(flags);
    // The forced variant sets the state whatever the present one is.
    body->forceActivationState(state);
    // The engine's groups: static things meet moving ones, kinematic ones meet everything.
    const int group = flags & btCollisionObject::CF_STATIC_OBJECT      ? 1
                      : flags & btCollisionObject::CF_KINEMATIC_OBJECT ? 4
                                                                       : 2;
    // A pair needs each group in the other's mask. Static is 1 with mask 6 (2 + 4), so two static
    // bodies make no pair, while kinematic and dynamic ones use 7 and meet all three groups.
    world->addRigidBody(body.get(), group, group == 1 ? 6 : 7);
    objects.push_back(std::move(body));
    // The body lives on the heap, so this pointer stays good when the vector grows.
    return objects.back().get();
  }

  // Declaration order matters from here to the world: each member is built after the ones it
  // points to and destroyed before them.
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  // Box sizes are half extents: 20 by 2 by 20, whose top is at y 0 once the centre is placed at
  // -1.
  btBoxShape groundShape{btVector3(10, 1, 10)};
  btBoxShape zoneShape{btVector3(1, 0.5f, 1)};
  btBoxShape crateShape{btVector3(0.3f, 0.3f, 0.3f)};
  btSphereShape ballShape{0.4f};
  btCapsuleShape capsuleShape{0.3f, 0.8f};
  btConvexHullShape hull;
  std::vector<std::unique_ptr<btRigidBody>> objects;
  // Not owned: these point into objects, for the changes to act on.
  btCollisionObject* ground = nullptr;
  btCollisionObject* zone = nullptr;
  btCollisionObject* crate = nullptr;
};

// Runs one step in either kind of world. The still-pair dispatcher needs beginStep and endStep
// around the simulation; Bullet's own has no such calls, hence the cast.
void step(World& w) {
  auto* still = dynamic_cast<StillPairDispatcher*>(w.dispatcher.get());
  if (still) still->beginStep();
  // With 0 substeps allowed, Bullet takes the whole 0.02 s as one step, with no splitting and no
  // leftover time carried over.
  w.world->stepSimulation(1.0f / 50, 0);
  if (still) still->endStep();
}

// The first difference between the two worlds, or "".
std::string difference(World& a, World& b) {
  // Objects are matched by index, which relies on both worlds adding the same things in the same
  // order.
  for (size_t i = 0; i < a.objects.size(); ++i)
    if (!same(a.objects[i]->getWorldTransform(), b.objects[i]->getWorldTransform()))
      return "placement of object " + std::to_string(i);
  btDispatcher& da = *a.dispatcher;
  btDispatcher& db = *b.dispatcher;
  if (da.getNumManifolds() != db.getNumManifolds()) return "number of manifolds";
  // Manifolds are matched by index as well, so a dispatcher that makes or releases them in another
  // order counts as different.
  for (int m = 0; m < da.getNumManifolds(); ++m) {
    const btPersistentManifold& x = *da.getManifoldByIndexInternal(m);
    const btPersistentManifold& y = *db.getManifoldByIndexInternal(m);
    if (x.getNumContacts() != y.getNumContacts()) return "contacts of manifold " + std::to_string(m);
    for (int i = 0; i < x.getNumContacts(); ++i) {
      const btManifoldPoint& p = x.getContactPoint(i);
      const btManifoldPoint& q = y.getContactPoint(i);
      // Impulse and lifetime are carried from step to step. Comparing them shows a drift in the
      // cached state even while the positions still agree.
      if (!same(p.m_localPointA, q.m_localPointA) || !same(p.m_localPointB, q.m_localPointB) ||
          !same(p.m_positionWorldOnA, q.m_positionWorldOnA) ||
          !same(p.m_positionWorldOnB, q.m_positionWorldOnB) ||
          !same(p.m_normalWorldOnB, q.m_normalWorldOnB) || !same(p.m_distance1, q.m_distance1) ||
          !same(p.m_appliedImpulse, q.m_appliedImpulse) ||
          !same(p.m_combinedFriction, q.m_combinedFriction) || p.m_lifeTime != q.m_lifeTime)
        return "point " + std::to_string(i) + " of manifold " + std::to_string(m);
    }
  }
  return "";
}

// One disturbance, run once on each world, so apply must touch only the world it is given.
struct Change {
  const char* what;
  std::function<void(World&)> apply;
};

TEST(StillPairs, SameAsBulletWhileThingsRestAndChange) {
  const Change changes[] = {
      {"nothing changes", [](World&) {}},
      {"the zone is moved a little",
       [](World& w) { w.zone->getWorldTransform().getOrigin() += btVector3(0.05f, 0, 0); }},
      {"the zone is placed where it was",
       [](World& w) { w.zone->setWorldTransform(w.zone->getWorldTransform()); }},
      {"the ground's friction changes", [](World& w) { w.ground->setFriction(0.2f); }},
      {"the resting crate is pushed",
       [](World& w) {
         auto* crate = static_cast<btRigidBody*>(w.crate);
         // After 5 s at rest the crate may be asleep, and an impulse alone does not wake a body.
         crate->activate(true);
         crate->applyCentralImpulse(btVector3(0.5f, 0, 0));
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Fresh worlds for each change, so that no change inherits the effects of the one before.
    World bullet(false), still(true);
    for (int s = 0; s < 400; ++s) {
      // 250 steps are 5 s for things to settle; the 150 left give 3 s to see the change through.
      // Both worlds get it before the same step.
      if (s == 250) {
        change.apply(bullet);
        change.apply(still);
      }
      step(bullet);
      step(still);
      const std::string d = difference(bullet, still);
      ASSERT_EQ(d, "") << "step " << s;
    }
    // The comparison means something only if passes were left out.
    EXPECT_GT(static_cast<StillPairDispatcher&>(*still.dispatcher).passesSkipped(), 0u);
  }
}

// A narrowphase that depends on nothing but its manifold and still never settles: it adds
// two points, then adds a third and takes it away again, pass after pass.
class Blinking final : public btCollisionAlgorithm {
 public:
  Blinking(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
           const btCollisionObjectWrapper* b)
      : btCollisionAlgorithm(ci) {
    // The manifold comes from the dispatcher's pool and is held for the algorithm's whole life;
    // the destructor gives it back.
    manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
  }
  ~Blinking() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    // Has to come first, since the result object writes its points into the manifold set here.
    out->setPersistentManifold(manifold_);
    const btVector3 up(0, 1, 0);
    if (manifold_->getNumContacts() == 0) {
      out->addContactPoint(up, btVector3(-1, 0, 0), -0.01f);
      out->addContactPoint(up, btVector3(1, 0, 0), -0.01f);
    } else if (manifold_->getNumContacts() == 2) {
      out->addContactPoint(up, btVector3(0, 0, 1), -0.01f);
    } else {
      // Index 2 is the last of the three. Starting empty, the count after each pass runs 2, 3, 2,
      // 3.
      manifold_->removeContactPoint(2);
    }
    // Also adds one to the lifetime of each point, a field that difference() compares.
    out->refreshContactPoints();
  }
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    // A fraction of 1 means no impact within the step.
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
      // Bullet destroys the algorithm and frees its memory through the dispatcher, so it is built
      // in place in memory from there rather than with plain new.
      void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Blinking));
      return new (memory) Blinking(ci, a, b);
    }
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
};

TEST(StillPairs, APairWhoseContactsComeAndGoIsNeverPassedOver) {
  // Declared before the worlds because their dispatchers keep a pointer to it.
  Blinking::CreateFunc blinking;
  World bullet(false), still(true);
  for (World* w : {&bullet, &still})
    w->dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &blinking);
  // Two spheres that never move: a static one and a resting kinematic trigger.
  for (World* w : {&bullet, &still}) {
    w->add(&w->ballShape, btVector3(20, 0, 20), 0, btCollisionObject::CF_STATIC_OBJECT, ISLAND_SLEEPING);
    // The centres are 0.5 apart and the radii add up to 0.8, so the two overlap from the start. At
    // (20, 20) they are well off the ground box, which ends at 10.
    w->add(&w->ballShape, btVector3(20, 0.5f, 20), 0,
           btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
           DISABLE_DEACTIVATION);
  }
  for (int s = 0; s < 20; ++s) {
    step(bullet);
    step(still);
    ASSERT_EQ(difference(bullet, still), "") << "step " << s;
  }
}

}  // namespace
