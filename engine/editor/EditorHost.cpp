#include "engine/editor/EditorHost.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/app/GlContext.h"
#include "engine/app/Png.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/editor/EditorInput.h"
#include "engine/editor/EditorScript.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/RenderService.h"
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>

namespace engine::editor {
namespace {

std::atomic<int> g_signal{0};

void onSignal(int sig) { g_signal.store(sig); }

void ensureContext() {
  if (ImGui::GetCurrentContext()) return;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is fixed; nothing to remember between runs
  ImGui::StyleColorsDark();
  mapImGuiKeys();
}

void buildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  if (io.Fonts->IsBuilt()) return;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

// A signal that arrived since the last frame, as input.
void takeSignal(InputQueue& queue) {
  if (const int sig = g_signal.exchange(0)) {
    InputEvent e;
    e.kind = InputEvent::Kind::Signal;
    e.signal = sig;
    queue.push(e);
  }
}

// The scene through the editor camera into the service's target.
void renderScene(gfx::RenderService& render) {
  render.onInput();
  render.onRender();
  render.onPresent();
}

// An SDL event as editor input; false for events the editor does not take.
bool translate(const SDL_Event& e, InputEvent& out) {
  out = InputEvent{};
  const auto mods = [&out](Uint16 m) {
    out.ctrl = (m & KMOD_CTRL) != 0;
    out.shift = (m & KMOD_SHIFT) != 0;
    out.alt = (m & KMOD_ALT) != 0;
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      out.kind = InputEvent::Kind::MouseMove;
      out.position = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
      out.position = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      return true;
    case SDL_MOUSEWHEEL:
      out.kind = InputEvent::Kind::Wheel;
      out.wheel = static_cast<float>(e.wheel.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return false;  // ImGui repeats held keys itself
      out.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      out.key = e.key.keysym.scancode;
      mods(e.key.keysym.mod);
      return true;
    case SDL_TEXTINPUT:
      out.kind = InputEvent::Kind::Text;
      out.text = e.text.text;
      return true;
    case SDL_QUIT:
      out.kind = InputEvent::Kind::Close;
      return true;
    default:
      return false;
  }
}

const char* clipboardText(void*) {
  static char* last = nullptr;
  if (last) SDL_free(last);
  last = SDL_GetClipboardText();
  return last;
}
void setClipboardText(void*, const char* text) { SDL_SetClipboardText(text); }

// The editor on its own clock: a script's steps, then a picture when asked for.
bool runOffscreen(Engine& engine, EditorUi& ui, const HostOptions& o, std::string& error) {
  auto* render = engine.service<gfx::RenderService>();
  std::unique_ptr<app::HeadlessGl> gl;
  std::unique_ptr<gfx::RenderTarget> target;
  const bool picture = !o.screenshot.empty();
  if (picture) {
    if (!render) return error = "the editor needs the render service", false;
    gl = app::HeadlessGl::create(app::GlApi::Core33, error);
    if (!gl) return false;
    auto gpu = gfx::GpuRenderer::create(error);
    target = gpu ? gfx::RenderTarget::create(o.width, o.height, error) : nullptr;
    if (!gpu || !target) return false;
    render->setGpu(std::move(gpu));
    render->setTarget(target->framebuffer(), o.width, o.height);
    ImGui_ImplOpenGL3_Init("#version 330 core");
  } else {
    buildFonts();
  }
  const double dt = 1.0 / 60;
  const long minFrames = std::max(2L, std::lround(o.seconds / dt));
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
  InputQueue input;
  EditorScript* script = o.script;
  double local = 0;
  double& now = o.clock ? *o.clock : local;
  now = 0;
  const auto editorFrame = [&] {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DeltaTime = static_cast<float>(dt);
    if (picture) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ui.frame(size);
    ImGui::Render();
  };
  // The panels are laid out before the first step, at no editor time: input at 0 s finds
  // them where the window would show them.
  editorFrame();
  if (script) script->observe(now, ui, *ui.document());  // where the script starts from
  for (long frame = 0;; ++frame) {
    const bool more = frame < minFrames || (script && !script->finished()) || !input.empty();
    if (!more || ui.quitRequested()) break;
    if (script) script->run(now, ui, *ui.document(), input);
    takeSignal(input);
    input.feed(ui);
    editorFrame();
    ui.advance(dt);
    now += dt;
    if (script) script->observe(now, ui, *ui.document());
  }
  if (!picture) return true;
  if (!ui.playing()) renderScene(*render);  // a running game drew its own frame
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
  glViewport(0, 0, o.width, o.height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  std::vector<std::uint8_t> pixels = render->readPixels();
  ImGui_ImplOpenGL3_Shutdown();
  render->setGpu(nullptr);
  target.reset();
  // The target keeps blended alpha; a picture is opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return app::writePng(o.screenshot, o.width, o.height, pixels, error);
}

}  // namespace

void installSignalHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);
}

void headlessEditorFrame(EditorUi& ui, Vec2 size, float dt) {
  ensureContext();
  buildFonts();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(size.x, size.y);
  io.DeltaTime = dt;
  ImGui::NewFrame();
  ui.frame(size);
  ImGui::Render();
  ui.advance(dt);
}

bool runEditorHost(Engine& engine, EditorUi& ui, const HostOptions& o, std::string& error) {
  ensureContext();
  if (!o.screenshot.empty() || o.script) return runOffscreen(engine, ui, o, error);
  auto window = EditorWindow::open(engine, ui, o, error);
  if (!window) return false;
  while (!ui.quitRequested())
    if (window->draw(true)) window->present();
  return true;
}

struct EditorWindow::Impl {
  Impl(EditorUi& u, const HostOptions& o) : ui(u), options(o) {}
  EditorUi& ui;
  HostOptions options;
  gfx::RenderService* render = nullptr;
  std::unique_ptr<app::Window> window;
  InputQueue input;
  Uint64 start = 0, last = 0;
  int settleFrames = 3;  // frames still to draw after the last input
  bool shown = false;    // the first frame is on screen
  std::string title;
};

std::unique_ptr<EditorWindow> EditorWindow::open(Engine& engine, EditorUi& ui, const HostOptions& o,
                                                 std::string& error) {
  ensureContext();
  auto* render = engine.service<gfx::RenderService>();
  if (!render) return error = "the editor needs the render service", nullptr;
  // The editor's own handlers turn a terminal's signals into input; SDL's would only
  // close the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  app::WindowOptions wo;
  wo.title = o.title;
  wo.width = o.width;
  wo.height = o.height;
  wo.vsync = o.vsync;
  auto window = app::Window::create(wo, error);
  if (!window) return nullptr;
  auto gpu = gfx::GpuRenderer::create(error);
  if (!gpu) return nullptr;
  render->setGpu(std::move(gpu));
  ImGui_ImplOpenGL3_Init("#version 330 core");
  ImGuiIO& io = ImGui::GetIO();
  io.GetClipboardTextFn = clipboardText;
  io.SetClipboardTextFn = setClipboardText;
  SDL_StartTextInput();
  std::unique_ptr<EditorWindow> w(new EditorWindow());
  w->impl_ = std::make_unique<Impl>(ui, o);
  w->impl_->render = render;
  w->impl_->window = std::move(window);
  w->impl_->start = w->impl_->last = SDL_GetPerformanceCounter();
  if (o.clock) *o.clock = 0;
  return w;
}

EditorWindow::~EditorWindow() {
  SDL_StopTextInput();
  ImGui_ImplOpenGL3_Shutdown();
  impl_->render->setGpu(nullptr);
}

app::Window& EditorWindow::window() const { return *impl_->window; }

bool EditorWindow::draw(bool wait) {
  Impl& w = *impl_;
  EditorUi& ui = w.ui;
  ImGuiIO& io = ImGui::GetIO();
  SDL_Event e;
  InputEvent ev;
  // Idle: sleep until an event (or a quarter second, for the recovery clock and signals);
  // a running game draws every frame.
  if (ui.playing()) w.settleFrames = 1;
  if (wait && w.settleFrames <= 0 && w.input.empty() && SDL_WaitEventTimeout(&e, 250)) {
    if (translate(e, ev)) w.input.push(ev);
    w.settleFrames = 3;
  }
  while (SDL_PollEvent(&e)) {
    if (translate(e, ev)) w.input.push(ev);
    w.settleFrames = 3;
  }
  takeSignal(w.input);
  const Uint64 nowCount = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double dt = static_cast<double>(nowCount - w.last) / frequency;
  w.last = nowCount;
  if (w.options.clock) *w.options.clock = static_cast<double>(nowCount - w.start) / frequency;
  if (w.settleFrames <= 0 && w.input.empty()) {
    ui.advance(dt);
    return false;
  }
  if (!w.input.empty()) w.settleFrames = 3;
  --w.settleFrames;
  // Nothing reaches the panels before they are on screen: the first frame lays them out.
  if (w.shown) w.input.feed(ui);
  const glm::ivec2 px = w.window->drawableSize();
  const glm::ivec2 pt = w.window->size();
  w.render->setTarget(0, px.x, px.y);
  io.DisplaySize = ImVec2(static_cast<float>(pt.x), static_cast<float>(pt.y));
  if (pt.x > 0 && pt.y > 0)
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(px.x) / static_cast<float>(pt.x),
                                        static_cast<float>(px.y) / static_cast<float>(pt.y));
  io.DeltaTime = static_cast<float>(std::max(dt, 1e-4));
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ui.frame(Vec2(static_cast<float>(pt.x), static_cast<float>(pt.y)));
  ImGui::Render();
  ui.advance(dt);
  if (!ui.playing()) renderScene(*w.render);  // a running game drew its own frame
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, px.x, px.y);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return true;
}

void EditorWindow::present() {
  Impl& w = *impl_;
  // The title names the document and marks unsaved changes, as the status line does.
  Document& doc = *w.ui.document();
  const std::string name =
      doc.file().empty() ? std::string("(new scene)") : std::filesystem::path(doc.file()).filename().string();
  const std::string title = name + (doc.dirty() ? " *" : "") + " - " + w.options.title;
  if (title != w.title) {
    SDL_SetWindowTitle(w.window->sdl(), title.c_str());
    w.title = title;
  }
  w.window->swap();
  const double now = w.options.clock ? *w.options.clock : 0;
  if (EditorScript* trace = w.options.trace) {
    trace->observe(now, w.ui, doc);
    if (!w.shown) {
      const glm::ivec2 pt = w.window->size();
      trace->emit(now, "ready", {{"width", pt.x}, {"height", pt.y}});
    }
    // Everything taken in has been drawn, including windows that open over a frame or two
    // (a question): what comes next finds the panels as they are on screen now.
    if (w.settleFrames <= 0 && w.input.empty()) trace->emit(now, "idle", {});
  }
  w.shown = true;
}

}  // namespace engine::editor
