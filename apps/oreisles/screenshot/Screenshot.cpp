// oreisles screenshot: runs a scene offscreen for some game seconds and writes the last
// frame to a PNG. With no display it renders through EGL surfaceless. With --autoplay the
// bot plays those seconds, for pictures of play itself.
#include "apps/oreisles/screenshot/Screenshot.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "apps/oreisles/autoplay/Autoplay.h"
#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "engine/app/GlContext.h"
#include "engine/app/Png.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/RenderService.h"

namespace ore {

int runScreenshot(const ScreenshotOptions& o) {
  constexpr double kFrameDt = kScreenshotFrameDt;
  registerAllTypes();
  // Checked before anything is set up, so a bad assignment costs no GL context.
  std::vector<std::pair<std::string, std::int32_t>> prefs;
  for (const std::string& kv : o.setPrefs) {
    const size_t eq = kv.find('=');
    char* end = nullptr;
    const long long v = eq == std::string::npos ? 0 : std::strtoll(kv.c_str() + eq + 1, &end, 10);
    if (eq == std::string::npos || eq == 0 || *end != '\0' || end == kv.c_str() + eq + 1 || v < INT32_MIN ||
        v > INT32_MAX) {
      std::fprintf(stderr, "error: --set-prefs: expected KEY=VALUE with a 32-bit integer, got \"%s\"\n",
                   kv.c_str());
      return kExitBadArguments;
    }
    prefs.emplace_back(kv.substr(0, eq), static_cast<std::int32_t>(v));
  }
  RunData data(o.dataDir);
  for (const auto& [key, value] : prefs) engine::prefs().setInt(key, value);
  std::string error;
  const engine::app::GlApi api = o.gles ? engine::app::GlApi::Es30 : engine::app::GlApi::Core33;
  auto gl = engine::app::HeadlessGl::create(api, error);
  if (!gl) {
    std::fprintf(stderr, "error: screenshot: %s\n", error.c_str());
    return kExitFailure;
  }
  int status = kExitOk;
  {
    engine::Engine engine;
    // Nobody watches a screenshot: the services run as headless, the renderer draws.
    installServices(engine, false);
    if (o.autoplay) engine.addService<Autoplay>(engine, AutoplayOptions{}, stdout);
    auto* render = engine.service<engine::gfx::RenderService>();
    auto gpu = engine::gfx::GpuRenderer::create(error);
    auto target = gpu ? engine::gfx::RenderTarget::create(o.width, o.height, error) : nullptr;
    if (!gpu || !target) {
      std::fprintf(stderr, "error: screenshot: %s\n", error.c_str());
      return kExitFailure;
    }
    const std::string description = gpu->description();
    render->setGpu(std::move(gpu));
    render->setTarget(target->framebuffer(), o.width, o.height);
    const engine::Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
    engine.input().setScreenSize(size);
    engine::gfx::Overlay::current().setScreenSize(size);

    const std::string contentRoot = o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot;
    engine::Random::seed(o.seed);
    if (!engine::content::installContent(engine, contentRoot, error) ||
        !loadFirstScene(engine, o.scene, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      status = kExitContentError;
    } else {
      // Only the last frame is drawn; the ones before it just run the game.
      const long frames = std::max(1L, std::lround(o.seconds / kFrameDt));
      render->setEnabled(false);
      for (long i = 0; i + 1 < frames; ++i) engine.frame(kFrameDt);
      render->setEnabled(true);
      engine.frame(kFrameDt);
      const auto pixels = render->readPixels();
      if (!engine::app::writePng(o.out, o.width, o.height, pixels, error)) {
        std::fprintf(stderr, "error: screenshot: %s\n", error.c_str());
        status = kExitFailure;
      } else {
        const auto& s = render->stats();
        std::printf("screenshot: %s %dx%d after %.2f s (%d draw calls, %lld triangles; %s, %s)\n",
                    o.out.c_str(), o.width, o.height, static_cast<double>(frames) * kFrameDt, s.drawCalls,
                    s.triangles, gl->backend(), description.c_str());
      }
      engine.appQuit();
    }
    // GL objects go while the context is still there.
    render->setGpu(nullptr);
    target.reset();
  }
  return status;
}

}  // namespace ore
