// Mining costs:
//   - the active laser's frame update (one ray cast, two texture-scale writes, the
//     particle checks), with and without a landed shot, with CPU time and heap allocations
//     per update ("allocs/frame"; the goal is none);
//   - a level in which 40 deposits break at once into 8 pieces each while 4 objects shatter
//     into 125 cubes each: the frame time and the physics world's step time over the next
//     5 seconds of game time (300 frames of 1/60 s, 250 steps of 0.02 s).
// Run it from an optimised build: build/default/bench/mining_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "src/game/GameTypes.h"
#include "src/mining/ContainerResource.h"
#include "src/mining/CubExplosion.h"
#include "src/mining/LazerCollision.h"
#include "support/AllocationCounter.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

void registerTypes() {
  engine::registerContentTypes();
  engine::gfx::registerGfxTypes();
  engine::registerPhysicsTypes();
  game::registerGameTypes();
}

engine::Object& staticBox(engine::Engine& e, const char* name, Vec3 at, Vec3 size, int layer = 0) {
  engine::Object& o = e.activeScene().createObject(name);
  o.setLayer(layer);
  o.transform().setPosition(at);
  o.addComponent<engine::BoxCollider>().setSize(size);
  return o;
}

// A firing laser in front of a deposit that never breaks, among 60 other deposits.
struct LaserScene {
  engine::Engine e;
  game::LazerCollision* laser = nullptr;
  game::ContainerResource* deposit = nullptr;

  LaserScene() {
    registerTypes();
    engine::prefs().setInt("ENERGYmax", 100);
    engine::installPhysics(e);
    staticBox(e, "Floor", {0, -0.5f, 0}, {100, 1, 100});
    for (int i = 0; i < 60; ++i)
      staticBox(e, "Other", {static_cast<float>(i % 10) * 4 - 18, 1, static_cast<float>(i / 10) * 4 + 8},
                Vec3(1.5f), 8);

    engine::Object& target = staticBox(e, "Deposit", {0, 1, 5}, Vec3(2), 8);
    target.addComponent<engine::gfx::MeshRenderer>();
    engine::Object& look = e.activeScene().createObject("Look", &target.transform());
    deposit = &target.addComponent<game::ContainerResource>();
    deposit->_ruda = {&look};
    deposit->damageCollect = 1;
    deposit->_colorEffect.assign(1, engine::Color());

    engine::Object& impact = e.activeScene().createObject("Impact");
    auto& hitPs = impact.addComponent<engine::gfx::ParticleSystem>();
    hitPs.playOnStart = false;
    engine::Object& muzzleObject = e.activeScene().createObject("Laser");
    muzzleObject.transform().setPosition({0, 1, 0});
    muzzleObject.addComponent<engine::gfx::LineRenderer>();
    laser = &muzzleObject.addComponent<game::LazerCollision>();
    engine::Object& flash = e.activeScene().createObject("Muzzle", &muzzleObject.transform());
    auto& muzzlePs = flash.addComponent<engine::gfx::ParticleSystem>();
    muzzlePs.playOnStart = false;
    laser->_forceLaser = 0;  // a shot never empties the laser
    laser->fireRate = 0.25f;
    laser->MaxLength = 20;
    laser->HitOffset = 0.1f;
    laser->layerMask = engine::LayerMask::of({8});
    laser->effectsParticle = &muzzlePs;
    laser->hitParticle = &hitPs;
    laser->HitEffect = &impact;
    e.frame(1.0 / 60);
    laser->PlayLazer(true);
    e.frame(1.0 / 60);
  }
};

class AllocationCount {
 public:
  explicit AllocationCount(benchmark::State& state) : state_(state), start_(bench::allocations()) {}
  ~AllocationCount() {
    state_.counters["allocs/frame"] =
        static_cast<double>(bench::allocations() - start_) / static_cast<double>(state_.iterations());
  }

 private:
  benchmark::State& state_;
  std::uint64_t start_;
};

// The beam update of a firing laser between two shots.
void BM_LaserFrame(benchmark::State& state) {
  LaserScene s;
  s.laser->nextFire = 1e9f;
  {
    AllocationCount count(state);
    for (auto _ : state) s.laser->onFrame();
  }
  if (!s.laser->Laser->enabled()) state.SkipWithError("the beam is off");
}

// The same with a landed shot in every update: the deposit's hit (colour write) and the
// energy channels.
void BM_LaserFrameWithShot(benchmark::State& state) {
  LaserScene s;
  std::int64_t hits = 0;
  {
    AllocationCount count(state);
    for (auto _ : state) {
      s.laser->nextFire = -1;
      s.deposit->damageCollect = 1;
      s.laser->onFrame();
      hits += 1 - s.deposit->damageCollect;
    }
  }
  if (hits != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a shot missed");
}

// Time stamps around the physics world's step: one service runs just before it, one
// just after (services step in the order they were added).
struct StepClock {
  Clock::time_point started;
  std::vector<double> stepMs;
};
struct StepStart final : engine::Service {
  StepClock& clock;
  explicit StepStart(StepClock& c) : clock(c) {}
  void onPhysicsStep(float) override { clock.started = Clock::now(); }
};
struct StepEnd final : engine::Service {
  StepClock& clock;
  explicit StepEnd(StepClock& c) : clock(c) {}
  void onPhysicsStep(float) override {
    clock.stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - clock.started).count());
  }
};

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// 40 deposits in a ring around the player break at once into 8 pieces each, and 4 crates
// shatter into 125 cubes each; then 5 seconds of game time run. The time of an iteration is
// those 300 frames (set-up and tear-down left out).
void BM_MassBreak(benchmark::State& state) {
  registerTypes();
  std::vector<double> frameMs, stepMs;
  double bodiesAtStart = 0, bodiesAtEnd = 0;
  for (auto _ : state) {
    engine::Assets::clearCache();
    StepClock clock;
    engine::Engine e;
    e.setContentRoot(ORE_SOURCE_DIR "/tests/fixtures/mining");
    e.addService<StepStart>(clock);
    engine::installPhysics(e);
    e.addService<StepEnd>(clock);
    e.addService<engine::tween::TweenManager>(e);
    engine::Random::seed(1);
    std::string error;
    auto piece = engine::Assets::load<engine::TemplateSource>("templates/bench_piece.json", error);
    auto burst = engine::Assets::load<engine::TemplateSource>("templates/burst.json", error);
    if (!piece || !burst) {
      state.SkipWithError(error.c_str());
      return;
    }
    staticBox(e, "Floor", {0, -0.5f, 0}, {200, 1, 200});
    engine::Object& player = e.activeScene().createObject("Player");
    player.setTag("Player");
    // Arg 0: the player stands away, the pieces rest where they fell. Arg 1: the player
    // stands in the ring with no basket to take the pieces, so every piece within reach
    // slides into one pile on it (the worst case; in the game the basket takes them).
    player.transform().setPosition({0, 0.5f, state.range(0) ? 0.0f : -60.0f});
    std::vector<game::ContainerResource*> deposits;
    for (int i = 0; i < 40; ++i) {
      const float a = static_cast<float>(i) / 40 * 6.2831853f;
      const float r = 3.0f + static_cast<float>(i % 4) * 2.5f;
      engine::Object& d = staticBox(e, "Deposit", {r * std::cos(a), 1, r * std::sin(a)}, Vec3(1.5f), 8);
      engine::Object& look = e.activeScene().createObject("Look", &d.transform());
      look.setActive(false);
      auto& c = d.addComponent<game::ContainerResource>();
      c._ruda = {&look};
      c.collectibles = engine::Prefab(piece);
      c._destroyEffect = engine::Prefab(burst);
      c.cauntResersRend = 8;
      c.damageCollect = 0;
      deposits.push_back(&c);
    }
    e.frame(1.0 / 60);
    clock.stepMs.clear();

    const auto started = Clock::now();
    for (auto* c : deposits) c->RemoveContainer();
    for (int i = 0; i < 4; ++i) {
      engine::Object& crate = e.activeScene().createObject("Crate");
      crate.transform().setPosition({-9.0f + static_cast<float>(i) * 6, 1.5f, 12});
      crate.addComponent<engine::gfx::MeshRenderer>();
      crate.addComponent<game::CubExplosion>();
    }
    for (int f = 0; f < 300; ++f) {
      const auto t0 = Clock::now();
      e.frame(1.0 / 60);
      frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (f == 1) bodiesAtStart = static_cast<double>(e.service<engine::PhysicsWorld>()->bodyCount());
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    bodiesAtEnd = static_cast<double>(e.service<engine::PhysicsWorld>()->bodyCount());
    stepMs.insert(stepMs.end(), clock.stepMs.begin(), clock.stepMs.end());
  }
  state.counters["frame_ms_mean"] = mean(frameMs);
  // The last second of each run, to show that the level does not slow down as it goes on.
  std::vector<double> lastSecond;
  for (size_t i = 0; i < frameMs.size(); ++i)
    if (i % 300 >= 240) lastSecond.push_back(frameMs[i]);
  state.counters["frame_ms_mean_last_1s"] = mean(lastSecond);
  state.counters["frame_ms_p99"] = percentile(frameMs, 0.99);
  state.counters["frame_ms_max"] = percentile(frameMs, 1.0);
  state.counters["step_ms_mean"] = mean(stepMs);
  state.counters["step_ms_p99"] = percentile(stepMs, 0.99);
  state.counters["step_ms_max"] = percentile(stepMs, 1.0);
  state.counters["bodies_t0"] = bodiesAtStart;
  state.counters["bodies_5s"] = bodiesAtEnd;
}

// Deals the breaking hit to every deposit it holds at the start of the next frame.
struct Breaker final : engine::Service {
  std::vector<game::ContainerResource*> deposits;
  void onInput() override {
    for (auto* d : deposits) {
      d->damageCollect = 0;
      d->RemoveContainer();
    }
    deposits.clear();
  }
};

// The measured frame, out of line so that a profile finds it by name.
__attribute__((noinline)) void breakFrame(engine::Engine& e, double dt) {
  e.frame(dt);
  benchmark::ClobberMemory();  // no tail call: the frame stays under this name
}

void BM_LevelBreak40(benchmark::State& state) {
  constexpr double kFrameDt = 1.0 / 30.0;
  ore::registerAllTypes();
  std::vector<double> breakMs, nextMs;
  double breakAllocs = 0;
  for (auto _ : state) {
    ore::RunData data("");
    engine::Engine e;
    ore::installServices(e, false);
    std::string error;
    if (!engine::content::installContent(e, ORE_SOURCE_DIR "/content", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine::Random::seed(1);
    engine::prefs().setInt("LEVEL", 16);
    auto& breaker = e.addService<Breaker>();
    ore::headlessDrawing(e, false);
    if (!e.loadSceneNow(0, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    while (e.activeScene().buildIndex() != 1 || e.time().time() < e.time().sceneLoadTime() + 1) {
      // The consent screen holds the game until it is answered: declined, as the bot does.
      if (engine::Object* decline = e.find("DeclineButton"))
        if (auto* button = decline->getComponent<engine::ui::Button>()) {
          engine::ValueContext context;
          button->typeInfo().operation("Click")->call(*button, {}, context, error);
        }
      e.frame(kFrameDt);
    }
    auto deposit = engine::Assets::load<engine::TemplateSource>("templates/deposit16.json", error);
    if (!deposit) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The level's own deposits, and copies of its template beside them up to 40.
    std::vector<game::ContainerResource*> deposits = e.findAllActive<game::ContainerResource>();
    const size_t inLevel = deposits.size();
    for (size_t i = 0; deposits.size() < 40 && i < inLevel; ++i) {
      const engine::Transform& beside = deposits[i]->transform();
      engine::Object* copy =
          engine::instantiate(engine::Prefab(deposit), beside.position() + Vec3(1.8f, 0, 1.8f),
                              beside.rotation(), beside.parent());
      deposits.push_back(copy->getComponent<game::ContainerResource>());
    }
    e.frame(kFrameDt);  // the copies start
    breaker.deposits = deposits;
    const std::uint64_t before = bench::allocations();
    const auto t0 = Clock::now();
    breakFrame(e, kFrameDt);
    const auto t1 = Clock::now();
    breakAllocs += static_cast<double>(bench::allocations() - before);
    e.frame(kFrameDt);
    const auto t2 = Clock::now();
    breakMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    nextMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (!e.findAllActive<game::ContainerResource>().empty() || deposits.size() != 40)
      state.SkipWithError("not every one of 40 deposits broke");
  }
  state.counters["break_frame_ms"] = mean(breakMs);
  state.counters["break_frame_ms_max"] = percentile(breakMs, 1.0);
  state.counters["next_frame_ms"] = mean(nextMs);
  state.counters["break_frame_allocs"] = breakAllocs / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_LaserFrame);
BENCHMARK(BM_LaserFrameWithShot);
BENCHMARK(BM_LevelBreak40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_MassBreak)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
