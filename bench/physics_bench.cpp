// The physics world against Bullet used directly: ray casts, sphere overlaps and steps of
// many small cubes. Each pair builds the same scene both ways.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Vec3;

// A 100 m x 100 m field of 300 boxes of 1 to 4 m, the same every run.
struct Field {
  struct Box {
    Vec3 position, size;
  };
  std::vector<Box> boxes;
  std::vector<std::pair<Vec3, Vec3>> rays;  // origin, direction
  std::vector<Vec3> spheres;
  Field() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(1, 4), dir(-1, 1);
    for (int i = 0; i < 300; ++i)
      boxes.push_back({{pos(rng), size(rng) / 2, pos(rng)}, {size(rng), size(rng), size(rng)}});
    for (int i = 0; i < 1024; ++i) {
      rays.push_back({{pos(rng), 1, pos(rng)}, glm::normalize(Vec3(dir(rng), dir(rng) * 0.1f, dir(rng)))});
      spheres.push_back({pos(rng), 1, pos(rng)});
    }
  }
};

// Built on the first call and shared from then on, so the engine and Bullet sides get identical
// boxes and queries. The scene constructors call it first, which keeps the building out of the
// timed loops.
const Field& field() {
  static const Field f;
  return f;
}

// The field as engine objects. Each box gets a collider but no RigidBody, the counterpart of the
// mass 0 bodies in BulletField.
struct EngineField {
  engine::Engine e;
  engine::PhysicsWorld* world;
  EngineField() {
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
    world = e.service<engine::PhysicsWorld>();
    for (const auto& b : field().boxes) {
      engine::Object& o = e.activeScene().createObject("Box");
      o.transform().setPosition(b.position);
      o.addComponent<engine::BoxCollider>().setSize(b.size);
    }
    // The queries run without any step before them, so this one call, after the last box is
    // placed, is all that stands between building the scene and asking about it.
    world->syncTransforms();
  }
};

// Configured as the engine's world is (static boxes of the broadphase updated only when
// they move), so that both step the very same motion.
struct BulletWorld {
  // The world is handed pointers to these four parts, so they are declared before it: they are
  // constructed first and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  BulletWorld() { world.setForceUpdateAllAabbs(false); }
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Declared after the shapes so that the bodies, which hold plain pointers to them, are destroyed
  // first.
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  // The vectors come after the world and so are destroyed before it. Without this removal the
  // world's own destructor would walk a list of bodies already freed.
  ~BulletWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  // Adds a body that borrows its shape, so the caller must keep the shape alive, as the shapes
  // vector does. Mass 0 makes the body static, with zero inertia. The returned reference stays
  // valid while more bodies are added, because the vector moves only the owning pointers.
  btRigidBody& add(btCollisionShape* shape, const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // With no motion state given (the nullptr above), the body takes its starting place from this
    // field, so it has to be set before the body is constructed.
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
  }
};

struct BulletField : BulletWorld {
  BulletField() {
    for (const auto& b : field().boxes) {
      // btBoxShape takes half extents, hence the 0.5: an edge of 4 m is passed as 2.
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      add(shapes.back().get(), btVector3(b.position.x, b.position.y, b.position.z), 0);
    }
    world.updateAabbs();
  }
};

// The counters report what one pass over the 1024 queries finds, to show both sides
// answer alike.
void BM_RaycastEngine(benchmark::State& state) {
  EngineField f;
  engine::RaycastHit hit;
  double hits = 0;
  // The total comes from one full pass before timing. Counting in the timed loop would make it
  // depend on how many iterations the library chooses to run.
  for (const auto& [o, d] : field().rays) hits += f.world->raycast(o, d, hit, 60);
  size_t i = 0;
  for (auto _ : state) {
    const auto& [o, d] = field().rays[i++ & 1023];
    f.world->raycast(o, d, hit, 60);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_RaycastEngine);

// Casts one ray of 60 m. rayTest wants two end points rather than a direction and a length. point
// holds a hit position only when the function returns true.
bool bulletRay(BulletField& f, const Vec3& o, const Vec3& d, btVector3& point) {
  const Vec3 end = o + d * 60.0f;
  const btVector3 from(o.x, o.y, o.z), to(end.x, end.y, end.z);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  f.world.rayTest(from, to, cb);
  point = cb.m_hitPointWorld;
  return cb.hasHit();
}

void BM_RaycastBullet(benchmark::State& state) {
  BulletField f;
  btVector3 point;
  double hits = 0;
  for (const auto& [o, d] : field().rays) hits += bulletRay(f, o, d, point);
  size_t i = 0;
  for (auto _ : state) {
    const auto& [o, d] = field().rays[i++ & 1023];
    bulletRay(f, o, d, point);
    benchmark::DoNotOptimize(point);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_RaycastBullet);

// The same vector serves every query, so its storage can be reused. found adds the vector's size
// after each call and so relies on each call replacing the earlier results.
void BM_OverlapSphereEngine(benchmark::State& state) {
  EngineField f;
  std::vector<engine::Collider*> out;
  double found = 0;
  for (const Vec3& c : field().spheres) {
    f.world->overlapSphere(c, 5, out);
    found += static_cast<double>(out.size());
  }
  size_t i = 0;
  for (auto _ : state) {
    f.world->overlapSphere(field().spheres[i++ & 1023], 5, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_OverlapSphereEngine);

// The same question put to Bullet directly: a sphere object's contact test, touching
// objects collected once each.
struct ObjectsTouching : btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*>* out;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    if (std::find(out->begin(), out->end(), other) == out->end()) out->push_back(other);
    return 0;
  }
  const btCollisionObject* probe = nullptr;
};

void BM_OverlapSphereBullet(benchmark::State& state) {
  BulletField f;
  btSphereShape sphere(5);
  // The probe is never added to the world. It is only moved to each query's centre and tested
  // against what is there.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  std::vector<const btCollisionObject*> out;
  ObjectsTouching cb;
  cb.out = &out;
  cb.probe = &probe;
  auto query = [&](const Vec3& c) {
    probe.getWorldTransform().setOrigin(btVector3(c.x, c.y, c.z));
    out.clear();
    f.world.contactTest(&probe, cb);
  };
  double found = 0;
  for (const Vec3& c : field().spheres) {
    query(c);
    found += static_cast<double>(out.size());
  }
  size_t i = 0;
  for (auto _ : state) {
    query(field().spheres[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_OverlapSphereBullet);

// Cubes of edge 0.2 and mass 0.2 (as the shatter effect makes them) in a block, dropped
// onto a ground box; one iteration is 150 steps of 0.02 s (3 s: the fall, the landing and
// the settling), from a fresh scene each time. Both sides compute the same motion (the
// counter "y" sums the cubes' final heights).
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;

// Reads i as three digits in base perRow: x runs fastest, then y, then z. With perRow 5, cube 37
// gives x = 2, y = 7 % 5 = 2, z = 1, so its centre is (0.5, 1.5, 0.25). The spacing of 0.25 leaves
// gaps of 0.05 between cubes, and the lowest layer's undersides start at 0.9.
Vec3 cubePosition(int i, int perRow) {
  const int x = i % perRow, y = (i / perRow) % perRow, z = i / (perRow * perRow);
  return Vec3(x, y, z) * 0.25f + Vec3(0, 1, 0);
}

// The cube drop in the engine: built outside the timing, then stepped by run().
struct EngineCubes {
  std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
  engine::PhysicsWorld* world = nullptr;
  explicit EngineCubes(int perRow) {
    engine::registerPhysicsTypes();
    engine::installPhysics(*e);
    world = e->service<engine::PhysicsWorld>();
    engine::Object& ground = e->activeScene().createObject("Ground");
    // The ground is 1 m thick and centred at -0.5, so its top lies at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    for (int i = 0; i < perRow * perRow * perRow; ++i) {
      engine::Object& o = e->activeScene().createObject("Cube");
      o.transform().setPosition(cubePosition(i, perRow));
      // The edge of 0.2 comes from the scale alone; the collider keeps its default size.
      o.transform().setLocalScale(Vec3(0.2f));
      o.addComponent<engine::BoxCollider>();
      o.addComponent<engine::RigidBody>().setMass(0.2f);
    }
    world->syncTransforms();
  }
  void run() {
    for (int s = 0; s < kSteps; ++s) world->step(kDt);
  }
};

// The same drop on Bullet alone.
struct BulletCubes {
  std::unique_ptr<BulletWorld> f = std::make_unique<BulletWorld>();
  explicit BulletCubes(int perRow) {
    // Set explicitly because Bullet's own default is -10, which would give a different fall.
    f->world.setGravity(btVector3(0, -9.81f, 0));
    f->shapes.push_back(std::make_unique<btBoxShape>(btVector3(10, 0.5f, 10)));
    f->add(f->shapes.back().get(), btVector3(0, -0.5f, 0), 0);
    for (int i = 0; i < perRow * perRow * perRow; ++i) {
      // One shape per cube, as the engine has one per collider.
      f->shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
      const Vec3 p = cubePosition(i, perRow);
      btRigidBody& b = f->add(f->shapes.back().get(), btVector3(p.x, p.y, p.z), 0.2f);
      // Bullet multiplies the angular velocity by (1 - damping)^dt in each step. With this value
      // the base is exp(-0.05), so a step of 0.02 s scales it by exp(-0.001). Linear damping stays
      // at 0.
      b.setDamping(0, 1 - std::exp(-0.05f));  // the engine's default angular drag
    }
  }
  void run() {
    // Zero substeps makes Bullet advance by exactly kDt in a single step. Otherwise it would split
    // the time into its fixed 1/60 s steps and carry the remainder over.
    for (int s = 0; s < kSteps; ++s) f->world.stepSimulation(kDt, 0);
  }
};

// Both drops in turns, each timed on its own; "ratio" is the engine's fastest run over
// Bullet's fastest, which a busy machine disturbs least.
void BM_CubesStepPaired(benchmark::State& state) {
  const int perRow = static_cast<int>(state.range(0));
  double bestEngine = 1e30, bestBullet = 1e30;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      std::unique_ptr<EngineCubes> ec;
      std::unique_ptr<BulletCubes> bc;
      if (side == 0)
        ec = std::make_unique<EngineCubes>(perRow);
      else
        bc = std::make_unique<BulletCubes>(perRow);
      const auto start = std::chrono::steady_clock::now();
      if (ec)
        ec->run();
      else
        bc->run();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      (side == 0 ? bestEngine : bestBullet) = std::min(side == 0 ? bestEngine : bestBullet, ms);
    }
  }
  state.counters["engine_ms"] = bestEngine;
  state.counters["bullet_ms"] = bestBullet;
  state.counters["ratio"] = bestEngine / bestBullet;
}
BENCHMARK(BM_CubesStepPaired)->Arg(5)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubesStepPaired)->Arg(10)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_CubesStepEngine(benchmark::State& state) {
  const int perRow = static_cast<int>(state.range(0));
  const int count = perRow * perRow * perRow;
  double heights = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<engine::Engine>();
    engine::registerPhysicsTypes();
    engine::installPhysics(*f);
    auto* world = f->service<engine::PhysicsWorld>();
    engine::Object& ground = f->activeScene().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    for (int i = 0; i < count; ++i) {
      engine::Object& o = f->activeScene().createObject("Cube");
      o.transform().setPosition(cubePosition(i, perRow));
      o.transform().setLocalScale(Vec3(0.2f));
      o.addComponent<engine::BoxCollider>();
      o.addComponent<engine::RigidBody>().setMass(0.2f);
    }
    world->syncTransforms();
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) world->step(kDt);
    state.PauseTiming();
    heights = 0;
    for (const auto& o : f->activeScene().objects())
      if (o->name() == "Cube") heights += o->transform().position().y;
    f.reset();
    state.ResumeTiming();
  }
  state.counters["step"] =
      benchmark::Counter(static_cast<double>(kSteps),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["y"] = heights;
}
BENCHMARK(BM_CubesStepEngine)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CubesStepBullet(benchmark::State& state) {
  const int perRow = static_cast<int>(state.range(0));
  const int count = perRow * perRow * perRow;
  double heights = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<BulletWorld>();
    f->world.setGravity(btVector3(0, -9.81f, 0));
    f->shapes.push_back(std::make_unique<btBoxShape>(btVector3(10, 0.5f, 10)));
    f->add(f->shapes.back().get(), btVector3(0, -0.5f, 0), 0);
    for (int i = 0; i < count; ++i) {
      // One shape per cube, as the engine has one per collider.
      f->shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
      const Vec3 p = cubePosition(i, perRow);
      btRigidBody& b = f->add(f->shapes.back().get(), btVector3(p.x, p.y, p.z), 0.2f);
      b.setDamping(0, 1 - std::exp(-0.05f));  // the engine's default angular drag
    }
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) f->world.stepSimulation(kDt, 0);
    state.PauseTiming();
    heights = 0;
    for (size_t i = 1; i < f->bodies.size(); ++i)
      heights += f->bodies[i]->getWorldTransform().getOrigin().y();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["step"] =
      benchmark::Counter(static_cast<double>(kSteps),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["y"] = heights;
}
BENCHMARK(BM_CubesStepBullet)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The engine going away with a pile: N unit cubes on dynamic bodies at one point (N x N / 2
// overlapping pairs, up to the world's budget of 200,000), stepped once so that the pairs
// exist. Only the teardown is timed: Bullet drops an object's pairs by looking through all
// of them, so one object at a time costs objects x pairs.
void BM_PileTeardown(benchmark::State& state) {
  engine::registerPhysicsTypes();
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    engine::installPhysics(*e);
    for (int i = 0; i < state.range(0); ++i) {
      engine::Object& o = e->activeScene().createObject("Coin");
      o.addComponent<engine::BoxCollider>();
      o.addComponent<engine::RigidBody>();
    }
    e->service<engine::PhysicsWorld>()->step(0.02f);
    state.ResumeTiming();
    e.reset();
  }
}
BENCHMARK(BM_PileTeardown)->Arg(600)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
