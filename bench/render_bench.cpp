// CPU time to prepare one frame of a scene with 2000 mesh renderers of 20 mesh + material
// kinds (5 primitives x 4 materials), all in view, and the draw calls it needs.
// BM_UiAtlasUpload/whole:0: the upload after a row of glyphs (300 x 40) lands in the UI atlas,
// in a headless GL context (the GL waited for); /whole:1: the same atlas sent whole with
// every smaller level, as each change was sent before. Counter uploaded_kb: level 0 texels
// sent per upload.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "engine/app/GlContext.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/FrameBuilder.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/UiAtlas.h"

namespace {

using namespace engine;
using namespace engine::gfx;

// `staticLevel`: every renderer is static level geometry (merged per material).
// `ownColours`: each renderer draws with its own copy of its material, in its own colour.
void prepareFrame(benchmark::State& state, bool staticLevel, bool ownColours) {
  registerGfxTypes();
  Engine e;
  Object& cam = e.activeScene().createObject("Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 55, -45});
  cam.transform().lookAt({0, 0, 0});
  cam.addComponent<Camera>();

  const char* shapes[] = {"cube", "sphere", "cylinder", "capsule", "quad"};
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::string error;
  for (const char* s : shapes) meshes.push_back(Assets::load<Mesh>(std::string("primitive:") + s, error));
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 4; ++i) {
    materials.push_back(std::make_shared<Material>());
    materials.back()->setFloat("_Variant", static_cast<float>(i));
  }
  for (int i = 0; i < 2000; ++i) {
    Object& o = e.activeScene().createObject();
    o.transform().setPosition(
        {(static_cast<float>(i % 50) - 24.5f) * 0.6f, 0, (static_cast<float>(i / 50) - 19.5f) * 0.8f});
    o.addComponent<MeshFilter>().mesh = meshes[static_cast<size_t>(i % 5)];
    auto& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(materials[static_cast<size_t>((i / 5) % 4)]);
    r.isStatic = staticLevel;
    if (ownColours) r.material()->setColor(Color{static_cast<float>(i % 7) / 7, 0.5f, 0.5f, 1});
  }
  FrameBuilder builder;
  DrawList list;
  builder.build(540, 960, list);  // first frame builds the static merges
  for (auto _ : state) {
    builder.build(540, 960, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["drawCalls"] = list.stats.drawCalls;
  state.counters["instances"] = list.stats.instances;
  state.counters["triangles"] = static_cast<double>(list.stats.triangles);
  state.counters["culled"] = list.stats.culled;
}

void BM_Prepare2000Renderers20Kinds(benchmark::State& state) { prepareFrame(state, false, false); }
void BM_Prepare2000RenderersOwnColours(benchmark::State& state) { prepareFrame(state, false, true); }
void BM_Prepare2000StaticRenderers(benchmark::State& state) { prepareFrame(state, true, false); }

BENCHMARK(BM_Prepare2000Renderers20Kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Prepare2000RenderersOwnColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Prepare2000StaticRenderers)->Unit(benchmark::kMicrosecond);

void BM_UiAtlasUpload(benchmark::State& state) {
  const bool whole = state.range(0) == 1;
  std::string error;
  auto gl = app::HeadlessGl::create(app::GlApi::Core33, error);
  if (!gl || !gl->makeCurrent()) return state.SkipWithError(("no GL context: " + error).c_str());
  auto gpu = GpuRenderer::create(error);
  if (!gpu) return state.SkipWithError(error.c_str());
  std::mt19937 random(1);
  auto sheet = [&](int w, int h) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (std::uint8_t& b : px) b = static_cast<std::uint8_t>(random());
    return std::make_shared<Texture>(w, h, std::move(px));
  };
  ui::UiAtlas atlas;
  std::vector<std::shared_ptr<Texture>> sources;
  for (int i = 0; i < 40; ++i) atlas.place(sources.emplace_back(sheet(64, 64)).get(), true);
  const int smallest = 11;  // of 2048 x 1024: reading its one texel back waits for the upload
  gpu->readTexture(atlas.texture(), smallest);
  double sent = 0;
  for (auto _ : state) {
    const std::uint64_t before = atlas.texture().version();
    atlas.place(sources.emplace_back(sheet(300, 40)).get(), true);
    const Texture copy(atlas.texture());
    const Texture& upload = whole ? copy : atlas.texture();
    TexelRect changed{0, 0, upload.width(), upload.height()};
    const auto start = std::chrono::steady_clock::now();
    gpu->readTexture(upload, smallest);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!whole) atlas.texture().changedSince(before, changed);
    sent += changed.width * changed.height * 4 / 1024.0;
  }
  state.counters["uploaded_kb"] = sent / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiAtlasUpload)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
