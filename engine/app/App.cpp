#include "engine/app/App.h"

#include <SDL.h>

#include "engine/app/InputMapper.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/RenderService.h"
#ifndef ORE_NO_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Prefs.h"
#endif

namespace engine::app {
namespace {

#ifdef __EMSCRIPTEN__
// The page's render scale setting in percent (0: none), from Module.renderScale.
// clang-format off
EM_JS(int, ore_page_render_scale, (), {
  var s = Number(Module['renderScale']);
  return isFinite(s) && s > 0 ? Math.round(s * 100) : 0;
});
// clang-format on

// The canvas's pixels follow its size on the page times the render pixel ratio (SDL would
// take the device's full ratio). SDL reads touches and the mouse in page units, so input
// does not depend on this.
void fitCanvas() {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = renderPixelRatio(emscripten_get_device_pixel_ratio(), ore_page_render_scale(),
                                        prefs().getInt(kRenderScaleKey));
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
}
#endif

// The longest frame step handed to the engine: after a stall (a debugger, a slow load) the
// game resumes instead of simulating the whole gap at once.
constexpr double kMaxFrameSeconds = 0.1;

}  // namespace

struct App::Impl {
  Engine* engine = nullptr;
  std::unique_ptr<Window> window;
  gfx::RenderService* render = nullptr;
  std::unique_ptr<InputMapper> input = std::make_unique<InputMapper>();
  bool paused = false;
  bool minimised = false;
  bool quit = false;
  Uint64 lastCounter = 0;
  /// Dear ImGui runs over desktop GL only: its prebuilt GL backend is not an ES one. The
  /// page, which has only WebGL, is built without it (ORE_NO_IMGUI).
  bool imgui = false;

  // What Dear ImGui takes (typing into a window, clicks on one) does not reach the game;
  // the backquote key always does, so the console closes from its own input line.
  bool takenByImgui([[maybe_unused]] const SDL_Event& e) const {
#ifdef ORE_NO_IMGUI
    return false;
#else
    if (!imgui) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return io.WantCaptureKeyboard && e.key.keysym.scancode != SDL_SCANCODE_GRAVE;
      case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
      default:
        return false;
    }
#endif
  }

  void setPaused(bool on) {
    if (on == paused) return;
    paused = on;
    if (on) {
      input->releaseAll();
      engine->appPaused();
    } else {
      engine->appResumed();
    }
  }

  void handle(const SDL_Event& e) {
    if (input->handle(e) && e.type != SDL_KEYDOWN) return;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            setPaused(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            minimised = false;
            setPaused(false);
            break;
#ifdef __EMSCRIPTEN__
          // A page in a background tab: no frames run, and the game pauses like a minimised app.
          case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            setPaused(false);
            break;
#endif
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_F3) render->setStatsOverlay(!render->statsOverlay());
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
            (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
          window->setFullscreen(!window->fullscreen());
        break;
      default:
        break;
    }
  }
};

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

App::~App() {
  // GL objects go while their context still exists.
#ifndef ORE_NO_IMGUI
  if (impl_->imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
#endif
  if (impl_->render) impl_->render->setGpu(nullptr);
}

std::unique_ptr<App> App::open(Engine& engine, const WindowOptions& options, std::string& error) {
  auto* render = engine.service<gfx::RenderService>();
  if (!render) {
    error = "no render service installed";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->engine = &engine;
  impl->render = render;
  impl->window = Window::create(options, error);
  if (!impl->window) return nullptr;
  auto gpu = gfx::GpuRenderer::create(error);
  if (!gpu) return nullptr;
  log::info("renderer: {}", gpu->description());
  render->setGpu(std::move(gpu));
  render->setEnabled(true);
#ifndef ORE_NO_IMGUI
  if (options.api == GlApi::Core33) {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename =
        nullptr;  // no window layout file: the program writes only to its data folder
    impl->imgui = ImGui_ImplSDL2_InitForOpenGL(impl->window->sdl(), SDL_GL_GetCurrentContext()) &&
                  ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imgui) ImGui::DestroyContext();
  }
#endif
  impl->lastCounter = SDL_GetPerformanceCounter();
  return std::unique_ptr<App>(new App(std::move(impl)));
}

bool App::step() {
  Impl& s = *impl_;
  if (s.quit) return false;
  SDL_Event e;
  const auto take = [&s](const SDL_Event& event) {
#ifndef ORE_NO_IMGUI
    if (s.imgui) ImGui_ImplSDL2_ProcessEvent(&event);
#endif
    if (!s.takenByImgui(event)) s.handle(event);
  };
#ifndef __EMSCRIPTEN__
  // Nothing moves while paused or minimised: sleep in the event queue instead of spinning a
  // core. A browser stops calling a hidden page by itself, and its callback must not block.
  if ((s.paused || s.minimised) && SDL_WaitEventTimeout(&e, kIdleWaitMs)) take(e);
#endif
  while (SDL_PollEvent(&e)) take(e);
  if (s.quit) {
    s.engine->appQuit();
    return false;
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt = std::min(kMaxFrameSeconds, static_cast<double>(now - s.lastCounter) /
                                                   static_cast<double>(SDL_GetPerformanceFrequency()));
  s.lastCounter = now;
  if (s.minimised) return true;

#ifdef __EMSCRIPTEN__
  fitCanvas();
#endif
  const glm::ivec2 pixels = s.window->drawableSize();
  s.input->setSpace(s.window->size(), pixels);
  s.engine->input().setScreenSize(Vec2(pixels));
  s.input->apply(s.engine->input());
  gfx::Overlay::current().setScreenSize(Vec2(pixels));
  s.render->setTarget(0, pixels.x, pixels.y);
  s.render->setOverlayScale(s.window->pixelScale());
#ifndef ORE_NO_IMGUI
  if (s.imgui) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
  }
#endif
  s.engine->frame(dt);
#ifndef ORE_NO_IMGUI
  if (s.imgui) {
    // Components drew their windows in the GUI pass; they go over everything else.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
#endif
  s.window->swap();
  return true;
}

bool App::paused() const { return impl_->paused; }
Window& App::window() { return *impl_->window; }

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

}  // namespace engine::app
