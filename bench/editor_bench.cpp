// The content tools: a 10,000-point random scatter over a mesh island (Generate with its
// ray casts, then one placement pass alone), one editor frame over a scene of 2,000
// objects with the inspector open (the panels' CPU time; the scene's own drawing is the
// renderer's benchmark), and a keystroke to the next prepared frame: an edit typed into
// the inspector, the editor frame after it and the renderer preparing the changed scene
// (everything but the GPU), on the game scene and on a scene of 4,000 objects; the same
// keystroke in a real window to the swapped, finished frame that shows it; and the CPU an
// editor window takes while nobody touches it (the window benchmarks need a display: run
// them under xvfb-run).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui/imgui.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "apps/oreisles/common/Commands.h"
#include "engine/app/Window.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorHost.h"
#include "engine/editor/EditorUi.h"
#include "engine/gfx/Primitives.h"
#include "engine/gfx/RenderService.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "src/tools/ScatterSpawner.h"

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
  engine::Random::seed(1);
  for (auto _ : state) {
    island.spawner->Generate();
    state.PauseTiming();
    island.e.frame(1.0 / 60);  // the previous copies go, as between two clicks
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * island.spawner->density);
  state.counters["us_per_instance"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * island.spawner->density,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ScatterGenerate10k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScatterUpdateData10k(benchmark::State& state) {
  Island island;
  engine::Random::seed(1);
  island.spawner->Generate();
  for (auto _ : state) island.spawner->UpdateData();
  state.SetItemsProcessed(state.iterations() * island.spawner->density);
  state.counters["us_per_instance"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * island.spawner->density,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ScatterUpdateData10k)->Unit(benchmark::kMillisecond);

// `roots` roots of 10 objects, each root with a renderer and a collider, after a spawner
// when asked for.
std::string writeScene(int roots, bool spawner) {
  const std::string file =
      std::filesystem::temp_directory_path() /
      ("oreisles-bench-" + std::to_string(roots) + "-" + std::to_string(::getpid()) + ".json");
  std::ofstream out(file);
  out << R"({"format": "oreisles-scene/1", "name": "Big", "objects": [)";
  if (spawner) out << R"({"name": "Spawner", "components": [{"type": "ScatterSpawner", "density": 20}]})";
  for (int r = 0; r < roots; ++r) {
    out << (r || spawner ? ", " : "") << R"({"name": "Group )" << r << R"(", "position": [)" << (r % 20) * 3
        << ", 0, " << (r / 20) * 3
        << R"(], "components": [{"type": "MeshFilter", "mesh": "primitive:cube"}, {"type": "MeshRenderer"},
              {"type": "BoxCollider"}], "children": [)";
    for (int c = 0; c < 9; ++c)
      out << (c ? ", " : "") << R"({"name": "Part )" << c << R"(", "position": [0, )" << c << ", 0]}";
    out << "]}";
  }
  out << "]}\n";
  return file;
}

void BM_EditorFrame2000Objects(benchmark::State& state) {
  ore::registerAllTypes();
  engine::Engine e;
  ore::installServices(e, false);
  std::string error;
  engine::content::installContent(e, ORE_SOURCE_DIR "/content", error);
  const std::string file = writeScene(200, true);  // 2,001 objects
  engine::editor::Document doc(e);
  if (!doc.open(file, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::filesystem::remove(file);
  engine::editor::EditorUi ui(e, doc);
  ui.select("/objects/0");
  for (int i = 0; i < 3; ++i) engine::editor::headlessEditorFrame(ui, {1600, 900}, 1.0f / 60);
  for (auto _ : state) engine::editor::headlessEditorFrame(ui, {1600, 900}, 1.0f / 60);
  state.counters["objects"] = static_cast<double>(doc.objectCount());
}
BENCHMARK(BM_EditorFrame2000Objects)->Unit(benchmark::kMillisecond);

// The object typed into: the first editable one with a box collider, as on the island
// ("" when there is none); `collider` is that component's index.
std::string typedInto(engine::editor::Document& doc, size_t& collider) {
  std::string target;
  std::function<void(engine::Object&)> find = [&](engine::Object& o) {
    const auto& cs = o.components();
    for (size_t i = 1; i < cs.size() && target.empty(); ++i)
      if (cs[i]->typeInfo().name() == "BoxCollider" && doc.editable(o)) {
        target = doc.pointerOf(o);
        collider = i;
      }
    for (engine::Transform* c : o.transform().children()) find(c->object());
  };
  for (engine::Object* r : doc.roots()) find(*r);
  return target;
}

// The scene file of a keystroke benchmark's first argument (see below); the 4,000-object
// scene is written for the run, and `made` says so.
std::string benchScene(int64_t which, bool& made) {
  made = which == 1;
  return made         ? writeScene(400, false)
         : which == 2 ? ORE_SOURCE_DIR "/content/templates/level1.json"
                      : ORE_SOURCE_DIR "/content/scenes/game.json";
}

// Arg 0: content/scenes/game.json; 1: the 4,000-object scene; 2: the first island
// (content/templates/level1.json). Arg 1 of the pair: what is typed, 0 a position
// (Transform), 1 a number field of a component (BoxCollider size), both changed in place;
// 2 the layer, which rebuilds the scene.
void BM_KeystrokeToFrame(benchmark::State& state) {
  ore::registerAllTypes();
  engine::Engine e;
  ore::installServices(e, false);
  ore::headlessDrawing(e, true);
  std::string error;
  engine::content::installContent(e, ORE_SOURCE_DIR "/content", error);
  bool big = false;
  const std::string file = benchScene(state.range(0), big);
  engine::editor::Document doc(e);
  if (!doc.open(file, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (big) std::filesystem::remove(file);
  engine::editor::EditorUi ui(e, doc);
  auto* render = e.service<engine::gfx::RenderService>();
  size_t collider = 0;
  const std::string target = typedInto(doc, collider);
  if (target.empty()) {
    state.SkipWithError("no root with a box collider");
    return;
  }
  ui.select(target);
  const engine::Vec2 size(1280, 720);
  for (int i = 0; i < 3; ++i) engine::editor::headlessEditorFrame(ui, size, 1.0f / 60);
  int n = 0;
  for (auto _ : state) {
    engine::Object& o = *doc.objectAt(target);
    const float v = 1 + static_cast<float>(++n % 7) * 0.1f;
    const bool ok = state.range(1) == 0 ? doc.setTransform(o, engine::Vec3(v, 0, 0), engine::Vec3(0),
                                                           engine::Vec3(1), true, error)
                    : state.range(1) == 1
                        ? doc.setField(o, collider, "size", "[" + std::to_string(v) + ", 1, 1]", true, error)
                        : doc.setLayer(o, n % 2, error);
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine::editor::headlessEditorFrame(ui, size, 1.0f / 60);
    render->onInput();
    render->onRender();
    render->onPresent();
  }
  state.counters["objects"] = static_cast<double>(doc.objectCount());
}
BENCHMARK(BM_KeystrokeToFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A keystroke in a real window, to the frame that shows it: the key's SDL events go into
// the window's event queue, and the clock stops once the frame in which the edit shows has
// been swapped and the GPU has finished it (glFinish). What is typed goes into the
// inspector's Position x, reached as a person reaches it (F2, then Tab twice): "1" for
// the selected text, then a "1" appended and Backspace in turn, each moving the object in
// place. Arg: the scene, as
// for BM_KeystrokeToFrame. Needs a display (run under xvfb-run; Mesa's llvmpipe counts).
// `pixels_changed` is the share of the window's pixels one such keystroke changed.
void pushKey(SDL_Scancode key, const char* text) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "%s", text);
    SDL_PushEvent(&t);
  }
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
}

std::vector<std::uint8_t> backBuffer(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// An engine with the game's services and content that draws with the GL driver, for the
// benches that open a real window; false (the bench skipped) without a display.
bool drawingEngine(benchmark::State& state, engine::Engine& e) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
  }
  ore::registerAllTypes();
  ore::installServices(e, false);
  e.service<engine::gfx::RenderService>()->setEnabled(true);
  std::string error;
  return engine::content::installContent(e, ORE_SOURCE_DIR "/content", error) ||
         (state.SkipWithError(error.c_str()), false);
}

void BM_KeystrokeToPixels(benchmark::State& state) {
  engine::Engine e;
  if (!drawingEngine(state, e)) return;
  std::string error;
  bool made = false;
  const std::string file = benchScene(state.range(0), made);
  engine::editor::Document doc(e);
  const bool opened = doc.open(file, error);
  if (made) std::filesystem::remove(file);
  if (!opened) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::editor::EditorUi ui(e, doc);
  size_t collider = 0;
  const std::string target = typedInto(doc, collider);
  if (target.empty()) {
    state.SkipWithError("no object with a box collider");
    return;
  }
  ui.select(target);
  ui.frameSelection();
  engine::editor::HostOptions host;
  host.vsync = false;  // the time to the picture, not to the display's next refresh
  // Each run starts from a new ImGui context: nothing focused, nothing typed.
  struct FreshContext {
    FreshContext() { drop(); }
    ~FreshContext() { drop(); }
    static void drop() {
      if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    }
  } fresh;
  auto window = engine::editor::EditorWindow::open(e, ui, host, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  const glm::ivec2 px = window->window().drawableSize();
  // Draws until the editor is idle; returns the last frame's pixels when asked for.
  const auto settle = [&](bool read) {
    std::vector<std::uint8_t> last;
    while (window->draw(false)) {
      if (read) last = backBuffer(px.x, px.y);
      window->present();
    }
    return last;
  };
  // One keystroke: true once the frame that shows its edit is swapped and finished.
  const auto keystroke = [&](int n, std::vector<std::uint8_t>* shown) {
    const std::uint64_t before = doc.revision();
    if (n % 2)
      pushKey(SDL_SCANCODE_1, "1");
    else
      pushKey(SDL_SCANCODE_BACKSPACE, nullptr);
    for (int frames = 0; frames < 10; ++frames) {
      if (!window->draw(false)) continue;
      const bool changed = doc.revision() != before;
      if (changed && shown) *shown = backBuffer(px.x, px.y);
      window->present();
      glFinish();
      if (changed) return true;
    }
    return false;
  };
  settle(false);
  pushKey(SDL_SCANCODE_F2, nullptr);
  settle(false);
  pushKey(SDL_SCANCODE_TAB, nullptr);
  settle(false);
  pushKey(SDL_SCANCODE_TAB, nullptr);
  const std::vector<std::uint8_t> idle = settle(true);
  std::vector<std::uint8_t> shown;
  if (!keystroke(1, &shown)) {  // "1" for the whole of the selected text
    state.SkipWithError("the keystroke changed nothing: the Position field did not take it");
    return;
  }
  size_t differ = 0;
  for (size_t i = 0; i + 3 < shown.size() && i + 3 < idle.size(); i += 4)
    differ += std::memcmp(&shown[i], &idle[i], 3) != 0;
  settle(false);
  int n = 1;
  for (auto _ : state) {
    if (!keystroke(n++, nullptr)) {
      state.SkipWithError("a keystroke changed nothing");
      return;
    }
    state.PauseTiming();
    settle(false);  // the frames ImGui draws after the input, before the next key
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(doc.objectCount());
  state.counters["pixels_changed"] = static_cast<double>(differ) / (static_cast<double>(px.x) * px.y);
}
BENCHMARK(BM_KeystrokeToPixels)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

// The window on the game scene, left alone: the process's CPU time over two seconds of
// wall time once the first frames are drawn, as a share of one core.
void BM_IdleEditorCpu(benchmark::State& state) {
  engine::Engine e;
  if (!drawingEngine(state, e)) return;
  std::string error;
  engine::editor::Document doc(e);
  if (!doc.open(ORE_SOURCE_DIR "/content/scenes/game.json", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::editor::EditorUi ui(e, doc);
  engine::editor::installSignalHandlers();
  for (auto _ : state) {
    double share = 0;
    std::thread watcher([&share] {
      const auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
      };
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double before = cpu();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      share = (cpu() - before) / 2;
      std::raise(SIGTERM);  // the editor's own way out: nothing is dirty, nothing is written
    });
    engine::editor::HostOptions host;
    const bool ok = engine::editor::runEditorHost(e, ui, host, error);
    watcher.join();
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["core_share"] = share;
  }
}
BENCHMARK(BM_IdleEditorCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
