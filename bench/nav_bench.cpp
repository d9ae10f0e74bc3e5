// Navigation mesh baking for a 100 m x 100 m level with 200 box obstacles (1 to 4 m wide,
// 1 to 3 m high, placed the same every run), with the default agent (radius 0.5, height 2).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"

namespace {

using engine::Vec3;

void buildLevel(engine::Scene& scene) {
  auto addBox = [&](Vec3 position, Vec3 size) {
    engine::Object& o = scene.createObject("Box");
    o.transform().setPosition(position);
    o.addComponent<engine::BoxCollider>().setSize(size);
  };
  addBox({0, -0.5f, 0}, {100, 1, 100});
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-48, 48), width(1, 4), height(1, 3);
  for (int i = 0; i < 200; ++i) {
    const Vec3 size(width(rng), height(rng), width(rng));
    addBox({pos(rng), size.y / 2, pos(rng)}, size);
  }
}

void BM_NavMeshBake(benchmark::State& state) {
  engine::Engine e;
  engine::registerPhysicsTypes();
  buildLevel(e.activeScene());
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  engine::NavigationService::gatherGeometry(e.activeScene(), engine::LayerMask::of({0}), vertices, indices);
  int polygons = 0;
  for (auto _ : state) {
    std::string error;
    auto mesh = engine::NavMeshBuilder::build(vertices, indices, {}, error);
    if (!mesh) state.SkipWithError(error.c_str());
    polygons = mesh ? mesh->polygonCount() : 0;
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(indices.size() / 3);
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

// What a scene load costs when the mesh is in the cache: gathering and hashing only.
void BM_NavMeshCachedLoad(benchmark::State& state) {
  engine::Engine e;
  engine::registerPhysicsTypes();
  engine::registerNavTypes();
  engine::installNavigation(e);
  auto* nav = e.service<engine::NavigationService>();
  buildLevel(e.activeScene());
  nav->bake(e.activeScene());
  for (auto _ : state) benchmark::DoNotOptimize(nav->bake(e.activeScene()));
  state.counters["bakes"] = nav->bakeCount();
}
BENCHMARK(BM_NavMeshCachedLoad)->Unit(benchmark::kMillisecond);

}  // namespace
