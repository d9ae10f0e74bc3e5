// Rock tools: decoding a 20 MB rock mesh pack (against copying its bytes), the baker's weld
// (against the literal definition and against meshoptimizer's exact-position remap), and a
// whole 150-rock bake through the generator.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "apps/oreisles/common/Commands.h"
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

namespace {

// Two pieces of work timed back to back in every iteration, so both see the same machine (a
// shared one is noisy, memory bandwidth most of all). Each is run once untimed just before
// its timed run, so both are timed warm, as a lone benchmark would time them, and neither
// pays for the cache the other one left. `tidy` runs untimed after each run of the first
// (to free what it made). The counters are medians of the milliseconds each took; the
// benchmark's own time is the first's.
template <class First, class Second, class Tidy>
void paired(benchmark::State& state, const char* firstName, const char* secondName, First first,
            Second second, Tidy tidy) {
  using Clock = std::chrono::steady_clock;
  auto timed = [](auto& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  std::vector<double> a, b;
  for (auto _ : state) {
    first();
    tidy();
    a.push_back(timed(first));
    tidy();
    second();
    b.push_back(timed(second));
    state.SetIterationTime(a.back());
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double ma = median(a), mb = median(b);
  state.counters[std::string(firstName) + "_ms"] = 1e3 * ma;
  state.counters[std::string(secondName) + "_ms"] = 1e3 * mb;
  state.counters[std::string(firstName) + "/" + secondName] = ma / mb;
}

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

// The goal's figure: decoding throughput against memcpy of the same bytes, measured side by
// side. Only the reader's call is timed; the decoded pack is freed outside it.
void BM_PackDecodeVsMemcpy(benchmark::State& state) {
  const auto& bytes = bigPack();
  std::vector<std::uint8_t> copy(bytes.size());
  std::optional<game::RockPackContents> pack;
  paired(
      state, "decode", "memcpy",
      [&] {
        pack.emplace();
        game::RockPackError error;
        if (!game::ReadRockPack(bytes, *pack, error)) state.SkipWithError(error.cause.c_str());
        benchmark::DoNotOptimize(pack->meshes.data());
      },
      [&] {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
      },
      [&] { pack.reset(); });
  const double gb = static_cast<double>(bytes.size()) / 1e9;
  state.counters["decode_GBps"] = gb / (state.counters["decode_ms"] / 1e3);
  state.counters["memcpy_GBps"] = gb / (state.counters["memcpy_ms"] / 1e3);
  state.counters["throughput_vs_memcpy"] = 1.0 / state.counters["decode/memcpy"];
}
BENCHMARK(BM_PackDecodeVsMemcpy)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

// A separated-triangle soup like a baked cluster: rocks side by side, each triangle with its
// own corners, so that welding has real work.
engine::Mesh soup(int triangles) {
  engine::Mesh m;
  std::uint32_t seed = 1;
  while (static_cast<int>(m.indices.size() / 3) < triangles) {
    for (const game::sMesh& r : game::GenerateRockMeshes(16, seed)) {
      const engine::Vec3 at(static_cast<float>(seed % 37), 0, static_cast<float>(seed / 37));
      for (size_t i = 0; i < r.vertices.size() && static_cast<int>(m.indices.size() / 3) < triangles * 1;
           ++i) {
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
  const engine::Mesh m = soup(static_cast<int>(state.range(0)));
  std::shared_ptr<engine::Mesh> welded;
  for (auto _ : state) benchmark::DoNotOptimize(welded = game::RockBaker::MeshCleanup(m, 0.1f));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["vertices"] = static_cast<double>(welded->positions.size());
  state.counters["triangles"] = static_cast<double>(welded->indices.size() / 3);
}
BENCHMARK(BM_WeldGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WeldLiteral(benchmark::State& state) {
  const engine::Mesh m = soup(static_cast<int>(state.range(0)));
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
  const engine::Mesh m = soup(static_cast<int>(state.range(0)));
  std::vector<unsigned int> remap(m.indices.size());
  for (auto _ : state) {
    const size_t unique =
        meshopt_generateVertexRemap(remap.data(), m.indices.data(), m.indices.size(), m.positions.data(),
                                    m.positions.size(), sizeof(engine::Vec3));
    benchmark::DoNotOptimize(unique);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WeldMeshoptExactRemap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The goal's figure: the weld against meshoptimizer's exact remap of the same soup, measured
// side by side ("weld/remap" is how many times slower the weld is).
void BM_WeldVsMeshoptExactRemap(benchmark::State& state) {
  const engine::Mesh m = soup(static_cast<int>(state.range(0)));
  std::vector<unsigned int> remap(m.indices.size());
  std::shared_ptr<engine::Mesh> welded;
  paired(
      state, "weld", "remap",
      [&] { benchmark::DoNotOptimize(welded = game::RockBaker::MeshCleanup(m, 0.1f)); },
      [&] {
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), m.indices.data(), m.indices.size(),
                                                             m.positions.data(), m.positions.size(),
                                                             sizeof(engine::Vec3)));
      },
      [&] { welded.reset(); });
}
BENCHMARK(BM_WeldVsMeshoptExactRemap)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);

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
    if (!result || !result->ok)
      state.SkipWithError("the bake failed");
    else
      state.counters["triangles"] = static_cast<double>(result->mesh->triangleCount());
  }
}
BENCHMARK(BM_Bake150Rocks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
