// One physics step of the player controller with 60 deposits inside its targeting sphere
// and 100 pieces stacked in its basket, in three situations:
//   - holding a target while standing (the sphere query runs, its result is not used);
//   - holding a target while running under the joystick (move, height clamp, aim);
//   - searching every step (energy exhausted: the nearest of the 60 deposits is looked up
//     and dropped again in every step).
// "PlayerMove" times the component's physics hook alone; "Frame" times a whole engine frame
// of one physics step (the controller, the physics world with its bodies and colliders, the
// carried pieces of the game's own piece template, contacts) for scale. Every benchmark reports the heap
// allocations made inside its timed loop per step ("allocs/step"); a step without pickups or spawns must make
// none. Run it from an optimised build: build/default/bench/playermove_bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "apps/oreisles/common/Commands.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/FloatingJoystick.h"
#include "src/core/GamePrefs.h"
#include "src/mining/Collectibl.h"
#include "src/player/PlayerMove.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float kStep = 0.02f;

enum class Situation { Standing, Running, Searching };

// A level with the character at the origin, 60 deposits within its targeting radius and
// 100 pieces in its basket.
struct Level {
  engine::Engine engine;
  game::PlayerMove* player = nullptr;

  explicit Level(Situation situation) {
    engine::prefs().clear();
    game::GamePrefs::Seed();
    ore::registerAllTypes();
    engine.setContentRoot(ORE_SOURCE_DIR "/content");
    engine::installPhysics(engine);
    engine.addService<engine::tween::TweenManager>(engine);
    engine::Scene& scene = engine.activeScene();

    auto& stick = scene.createObject("Joystick").addComponent<engine::ui::FloatingJoystick>();

    engine::Object& miner = scene.createObject("Miner");
    miner.setTag("Player");
    auto& body = miner.addComponent<engine::RigidBody>();
    body.setIsKinematic(true);
    body.setUseGravity(false);
    miner.addComponent<engine::CapsuleCollider>();
    auto& animator = miner.addComponent<engine::anim::Animator>();
    animator.controller = controller();
    player = &miner.addComponent<game::PlayerMove>();
    player->distance = 12;
    player->joystickPlayer = &stick;
    for (int i = 0; i < 3; ++i) {
      engine::Transform& slot = scene.createObject("Slot", &miner.transform()).transform();
      slot.setLocalPosition({-0.3f + 0.3f * static_cast<float>(i), 1.2f, -0.5f});
      player->PapersPlace[static_cast<std::size_t>(i)] = &slot;
    }
    player->_laserCannon = {&scene.createObject("Gun", &miner.transform())};
    player->_laserRYA = {&scene.createObject("Beam", &miner.transform())};

    // Deposits on three rings, 3 to 9 units away: all inside the sphere.
    for (int i = 0; i < 60; ++i) {
      const float angle = static_cast<float>(i) * 0.41f;
      const float radius = 3.0f + static_cast<float>(i % 3) * 3.0f;
      engine::Object& deposit = scene.createObject("Deposit");
      deposit.setTag("Container");
      deposit.transform().setPosition({radius * std::sin(angle), 0.5f, radius * std::cos(angle)});
      deposit.addComponent<engine::BoxCollider>();
    }

    // Let the controller start, then stack the pieces as pickups do.
    // The pieces are the game's own (a trigger box, no body of their own, riding along
    // with the miner's body), taken as the basket takes them.
    engine.frame(kStep);
    std::string error;
    auto pieceTemplate = engine::Assets::load<engine::TemplateSource>("templates/piece1.json", error);
    if (!pieceTemplate) throw std::runtime_error(error);
    const engine::Prefab piecePrefab(pieceTemplate);
    for (int i = 0; i < 100; ++i) {
      engine::Object* piece = engine::instantiate(piecePrefab);
      piece->getComponent<game::Collectibl>()->isCollectibleTrigger = true;
      player->CollectObj(&piece->transform());
    }
    player->maxBasket = 1000;  // no full-basket flag in the way

    if (situation == Situation::Running) engine.input().setJoystickOverride(engine::Vec2(0.6f, 0.8f));
    // Settle: the zero-length slot tweens arrive, a target is chosen, the state is set.
    for (int i = 0; i < 10; ++i) engine.frame(kStep);
    if (situation == Situation::Searching) player->ActiveEnergy(true);
    engine.frame(kStep);
  }

  static std::shared_ptr<engine::anim::AnimatorController> controller() {
    auto c = std::make_shared<engine::anim::AnimatorController>();
    auto still = std::make_shared<engine::anim::AnimationClip>();
    for (const char* name : {"Idle", "RunForward", "IdleAttack", "FallLoop", "Dying"})
      c->states.push_back({name, still, 1});
    return c;
  }
};

// Allocations made inside the timed loop, per iteration.
class AllocationCount {
 public:
  explicit AllocationCount(benchmark::State& state) : state_(state), start_(bench::allocations()) {}
  ~AllocationCount() {
    const auto made = static_cast<double>(bench::allocations() - start_);
    state_.counters["allocs/step"] = made / static_cast<double>(state_.iterations());
  }

 private:
  benchmark::State& state_;
  std::uint64_t start_;
};

void check(benchmark::State& state, const Level& level, Situation situation) {
  const bool holding = level.player->currentTarget.get() != nullptr;
  if (holding != (situation != Situation::Searching)) state.SkipWithError("unexpected target state");
  if (level.player->collectibles.size() != 100) state.SkipWithError("the basket lost pieces");
}

void BM_PlayerMove(benchmark::State& state) {
  const auto situation = static_cast<Situation>(state.range(0));
  Level level(situation);
  {
    AllocationCount count(state);
    for (auto _ : state) level.player->onPhysicsStep();
  }
  check(state, level, situation);
}

void BM_Frame(benchmark::State& state) {
  const auto situation = static_cast<Situation>(state.range(0));
  Level level(situation);
  {
    AllocationCount count(state);
    for (auto _ : state) level.engine.frame(kStep);
  }
  check(state, level, situation);
}

void situations(benchmark::internal::Benchmark* b) {
  b->ArgName("standing_0_running_1_searching_2");
  for (int s : {0, 1, 2}) b->Arg(s);
}

BENCHMARK(BM_PlayerMove)->Apply(situations);
BENCHMARK(BM_Frame)->Apply(situations);

}  // namespace
