// The content tools: a 10,000-point random scatter over a mesh island (Generate with its
// ray casts, then one placement pass alone), and one editor frame over a scene of 2,000
// objects with the inspector open (the panels' CPU time; the scene's own drawing is the
// renderer's benchmark).
#include "apps/oreisles/Commands.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorHost.h"
#include "engine/editor/EditorUi.h"
#include "engine/gfx/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "src/tools/ScatterSpawner.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A flattened sphere of 60 m x 8 m x 60 m as a triangle-mesh collider, a spawner above it.
struct Island {
  engine::Engine e;
  // Not owned: it points at a component in the scene of e, so it is good only while this Island
  // lives.
  game::ScatterSpawner* spawner = nullptr;
  Island() {
    ore::registerAllTypes();
    engine::installPhysics(e);
    engine::Object& land = e.activeScene().createObject("Island");
    land.transform().setLocalScale({60, 8, 60});
    land.addComponent<engine::MeshCollider>().setMesh(engine::gfx::makePrimitive("sphere"));
    engine::Object& rock = e.activeScene().createObject("Rock");
    // The rock is a live scene object that serves as the prefab, so it is parked far below the
    // land, out of the scatter area.
    rock.transform().setPosition({0, -100, 0});
    engine::Object& s = e.activeScene().createObject("Spawner");
    s.transform().setPosition({0, 20, 0});
    spawner = &s.addComponent<game::ScatterSpawner>();
    spawner->prefabs = {engine::Prefab(&rock)};
    spawner->dimensions = {50, 50};
    // Both scatter benchmarks multiply this by the iteration count to get the number of instances
    // placed.
    spawner->density = 10000;
  }
};

void BM_ScatterGenerate10k(benchmark::State& state) {
  Island island;
  // A fixed seed makes runs draw the same random sequence, so their times can be compared.
  engine::Random::seed(1);
  for (auto _ : state) {
    island.spawner->Generate();
    state.PauseTiming();
    // This frame runs with the timer stopped, so the clean-up is not charged to placement.
    island.e.frame(1.0 / 60);  // the previous copies go, as between two clicks
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * island.spawner->density);
  // The rate is instances per second and kInvert turns it into seconds per instance. For example,
  // 5 iterations place 50,000 instances; in 0.5 s that is 100,000 per second, inverted to 0.00001
  // s, which the console shows as 10u.
  state.counters["us_per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * island.spawner->density,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ScatterGenerate10k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScatterUpdateData10k(benchmark::State& state) {
  Island island;
  engine::Random::seed(1);
  // One untimed Generate comes first, so the loop repeats only the placement pass on a spawner
  // that has already generated.
  island.spawner->Generate();
  for (auto _ : state) island.spawner->UpdateData();
  state.SetItemsProcessed(state.iterations() * island.spawner->density);
  state.counters["us_per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * island.spawner->density,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ScatterUpdateData10k)->Unit(benchmark::kMillisecond);

// 2,001 objects: 200 roots of 10, each root with a renderer and a collider, and a spawner.
std::string writeScene() {
  // The process id in the name keeps benchmarks running at the same time from writing to the same
  // file.
  const std::string file = std::filesystem::temp_directory_path() / ("oreisles-bench-" + std::to_string(::getpid()) + ".json");
  std::ofstream out(file);
  out << R"({"format": "oreisles-scene/1", "name": "Big", "objects": [)";
  // The spawner must stay first: the editor benchmark selects it as /objects/0, and each group
  // after it starts with its own comma.
  out << R"({"name": "Spawner", "components": [{"type": "ScatterSpawner", "density": 20}]})";
  for (int r = 0; r < 200; ++r) {
    // Groups stand on a grid of 20 columns and 10 rows, 3 m apart: r = 47 gives x = 21 and z = 6.
    out << R"(, {"name": "Group )" << r << R"(", "position": [)" << (r % 20) * 3 << ", 0, " << (r / 20) * 3
        << R"(], "components": [{"type": "MeshFilter", "mesh": "primitive:cube"}, {"type": "MeshRenderer"},
              {"type": "BoxCollider"}], "children": [)";
    // Nine bare children plus their root make the 10 objects of a group; the first child takes no
    // comma, which keeps the JSON valid.
    for (int c = 0; c < 9; ++c) out << (c ? ", " : "") << R"({"name": "Part )" << c << R"(", "position": [0, )" << c << ", 0]}";
    out << "]}";
  }
  out << "]}\n";
  // The stream is flushed and closed as it goes out of scope here, so the caller can open the
  // complete file.
  return file;
}

void BM_EditorFrame2000Objects(benchmark::State& state) {
  ore::registerAllTypes();
  engine::Engine e;
  ore::installServices(e, false);
  std::string error;
  engine::content::installContent(e, ORE_SOURCE_DIR "/content", error);
  const std::string file = writeScene();
  // Declared after the engine it refers to, and so destroyed before it.
  engine::editor::Document doc(e);
  if (!doc.open(file, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Only after open has read the scene can the file go.
  std::filesystem::remove(file);
  engine::editor::EditorUi ui(e, doc);
  ui.select("/objects/0");
  // Three untimed frames first, so that one-time work of the opening frames stays out of the
  // measurement.
  for (int i = 0; i < 3; ++i) engine::editor::headlessEditorFrame(ui, {1600, 900}, 1.0f / 60);
  for (auto _ : state) engine::editor::headlessEditorFrame(ui, {1600, 900}, 1.0f / 60);
  state.counters["objects"] = static_cast<double>(doc.objectCount());
}
BENCHMARK(BM_EditorFrame2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
