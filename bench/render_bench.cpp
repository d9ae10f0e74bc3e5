// CPU time to prepare one frame of a scene with 2000 mesh renderers of 20 mesh + material
// kinds (5 primitives x 4 materials), all in view, and the draw calls it needs.
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/FrameBuilder.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"

#include <benchmark/benchmark.h>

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
    o.transform().setPosition({(static_cast<float>(i % 50) - 24.5f) * 0.6f, 0, (static_cast<float>(i / 50) - 19.5f) * 0.8f});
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

}  // namespace
