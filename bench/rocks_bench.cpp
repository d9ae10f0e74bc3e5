// Rock tools: decoding a 20 MB rock mesh pack (against copying its bytes), the baker's weld
// (against the literal definition and against meshoptimizer's exact-position remap), and a
// whole 150-rock bake through the generator.
#include "apps/oreisles/Commands.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Editor.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/tools/RockBaker.h"
#include "src/tools/RockBinary.h"
#include "src/tools/RockGenerator.h"
#include "src/tools/RockPackFormat.h"
#include "src/tools/RockShapes.h"
#include "tests/support/LiteralMeshCleanup.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cstring>
#include <optional>

namespace {

const std::vector<std::uint8_t>& bigPack() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<game::sMesh> meshes;
    std::size_t size = 0;
    for (std::uint32_t seed = 1; size < 20u << 20; ++seed) {
      const auto more = game::GenerateRockMeshes(64, seed);
      meshes.insert(meshes.end(), more.begin(), more.end());
      size = 0;
      for (const auto& m : meshes) size += 67 * m.vertices.size() + 4 * m.triangles.size();
    }
    return game::WriteRockPack(meshes);
  }();
  return bytes;
}

void BM_PackDecode(benchmark::State& state) {
  const auto& bytes = bigPack();
  for (auto _ : state) {
    game::RockPackContents pack;
    game::RockPackError error;
    if (!game::ReadRockPack(bytes, pack, error)) state.SkipWithError(error.cause.c_str());
    benchmark::DoNotOptimize(pack.meshes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_PackDecode)->Unit(benchmark::kMillisecond);

void BM_PackMemcpy(benchmark::State& state) {
  const auto& bytes = bigPack();
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PackMemcpy)->Unit(benchmark::kMillisecond);

// A separated-triangle soup like a baked cluster: rocks side by side, each triangle with its
// own corners, so that welding has real work.
engine::gfx::Mesh soup(int triangles) {
  engine::gfx::Mesh m;
  std::uint32_t seed = 1;
  while (static_cast<int>(m.indices.size() / 3) < triangles) {
    for (const game::sMesh& r : game::GenerateRockMeshes(16, seed)) {
      const engine::Vec3 at(static_cast<float>(seed % 37), 0, static_cast<float>(seed / 37));
      for (size_t i = 0; i < r.vertices.size() && static_cast<int>(m.indices.size() / 3) < triangles * 1; ++i) {
        m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
        m.positions.push_back(r.vertices[i].ToVector3() * 1.5f + at);
        m.colors.push_back(r.colors[i].ToColor());
      }
      ++seed;
    }
  }
  m.positions.resize(m.indices.size());
  return m;
}

void BM_WeldGrid(benchmark::State& state) {
  const engine::gfx::Mesh m = soup(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(game::RockBaker::MeshCleanup(m, 0.1f));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WeldGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WeldLiteral(benchmark::State& state) {
  const engine::gfx::Mesh m = soup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto literal = testing_support::literalMeshCleanup(m, 0.1f);
    state.PauseTiming();
    const auto grid = game::RockBaker::MeshCleanup(m, 0.1f);
    if (grid->indices != literal->indices || grid->positions != literal->positions)
      state.SkipWithError("the grid weld differs from the literal one");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WeldLiteral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldLiteral)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WeldMeshoptExactRemap(benchmark::State& state) {
  const engine::gfx::Mesh m = soup(static_cast<int>(state.range(0)));
  std::vector<unsigned int> remap(m.indices.size());
  for (auto _ : state) {
    const size_t unique = meshopt_generateVertexRemap(remap.data(), m.indices.data(), m.indices.size(),
                                                      m.positions.data(), m.positions.size(), sizeof(engine::Vec3));
    benchmark::DoNotOptimize(unique);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WeldMeshoptExactRemap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Set-up of a generator (150 rocks from the shipped pack), then Bake with both phases.
void BM_Bake150Rocks(benchmark::State& state) {
  ore::registerAllTypes();
  engine::log::setConsole(false);
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine engine;
    ore::installServices(engine, false);
    std::string error;
    engine::content::installContent(engine, std::string(ORE_SOURCE_DIR) + "/content", error);
    engine::Random::seed(1);
    engine::Object& o = engine.activeScene().createObject("Cluster");
    auto& gen = engine::addComponentInEditor<game::RockGenerator>(o);
    gen.density = 150;
    gen.UpdateDensities();
    state.ResumeTiming();
    std::optional<game::RockBaker::Result> result;
    gen.BakeWith("", [&](const game::RockBaker::Result& r) { result = r; });
    for (int i = 0; i < 20 && !result; ++i) engine.frame(0.02);
    if (!result || !result->ok) state.SkipWithError("the bake failed");
    else state.counters["triangles"] = static_cast<double>(result->mesh->triangleCount());
  }
}
BENCHMARK(BM_Bake150Rocks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
