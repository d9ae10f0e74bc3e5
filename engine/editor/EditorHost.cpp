/*
 * Drives the editor frame by frame, either in a window or offscreen for a screenshot. Both loops
 * keep one order: start the ImGui frame, let ui.frame take the input and apply its edits, draw the
 * scene, then draw the ImGui data over it, so a picture already shows the edits made in its own
 * frame. The render service holds the GPU renderer for the length of the run and gives it up while
 * the GL context still exists.
 */
#include "engine/editor/EditorHost.h"

#include "engine/app/GlContext.h"
#include "engine/app/Png.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/RenderService.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace engine::editor {
namespace {

void ensureContext() {
  if (ImGui::GetCurrentContext()) return;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is fixed; nothing to remember between runs
  ImGui::StyleColorsDark();
}

// The scene through the editor camera into the service's target.
void renderScene(gfx::RenderService& render) {
  render.onInput();
  render.onRender();
  render.onPresent();
}

}  // namespace

void headlessEditorFrame(EditorUi& ui, Vec2 size, float dt) {
  ensureContext();
  ImGuiIO& io = ImGui::GetIO();
  // NewFrame needs a built font atlas. The OpenGL backend normally sees to that, but no backend
  // runs here, so asking for the pixels forces the build; the pixels themselves are not used.
  if (!io.Fonts->IsBuilt()) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  io.DisplaySize = ImVec2(size.x, size.y);
  io.DeltaTime = dt;
  ImGui::NewFrame();
  ui.frame(size);
  ImGui::Render();
}

bool runEditorHost(Engine& engine, EditorUi& ui, const HostOptions& o, std::string& error) {
  auto* render = engine.service<gfx::RenderService>();
  if (!render) return error = "the editor needs the render service", false;
  ensureContext();

  if (!o.screenshot.empty()) {
    auto gl = app::HeadlessGl::create(app::GlApi::Core33, error);
    if (!gl) return false;
    auto gpu = gfx::GpuRenderer::create(error);
    auto target = gpu ? gfx::RenderTarget::create(o.width, o.height, error) : nullptr;
    if (!gpu || !target) return false;
    render->setGpu(std::move(gpu));
    render->setTarget(target->framebuffer(), o.width, o.height);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    const float dt = 1.0f / 60;
    // At 1/60 s a frame, 1 second gives 60 frames; the default of 0 seconds is raised to 2.
    const long frames = std::max(2L, std::lround(o.seconds / dt));
    const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
    for (long i = 0; i < frames; ++i) {
      ImGuiIO& io = ImGui::GetIO();
      io.DisplaySize = ImVec2(size.x, size.y);
      io.DeltaTime = dt;
      ImGui_ImplOpenGL3_NewFrame();
      ImGui::NewFrame();
      ui.frame(size);
      ImGui::Render();
      renderScene(*render);
      // The panels must land on the picture just drawn, whatever framebuffer and viewport the
      // scene passes left bound.
      glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
      glViewport(0, 0, o.width, o.height);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    std::vector<std::uint8_t> pixels = render->readPixels();
    ImGui_ImplOpenGL3_Shutdown();
    // The renderer and the target own GL objects, so both go before `gl`, which leaves scope last.
    render->setGpu(nullptr);
    target.reset();
    // The target keeps blended alpha; a picture is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return app::writePng(o.screenshot, o.width, o.height, pixels, error);
  }

  app::WindowOptions wo;
  wo.title = o.title;
  wo.width = o.width;
  wo.height = o.height;
  auto window = app::Window::create(wo, error);
  if (!window) return false;
  auto gpu = gfx::GpuRenderer::create(error);
  if (!gpu) return false;
  render->setGpu(std::move(gpu));
  ImGui_ImplSDL2_InitForOpenGL(window->sdl(), SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  bool running = true;
  while (running && !ui.quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.type == SDL_QUIT) running = false;
    }
    // Pixels and window units differ on a high-density display: a 1280-wide window may have 2560
    // pixels. The scene and viewport use pixels, while the UI layout and mouse positions use
    // window units.
    const glm::ivec2 px = window->drawableSize();
    const glm::ivec2 pt = window->size();
    render->setTarget(0, px.x, px.y);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ui.frame(Vec2(static_cast<float>(pt.x), static_cast<float>(pt.y)));
    ImGui::Render();
    renderScene(*render);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, px.x, px.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    window->swap();
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  render->setGpu(nullptr);
  return true;
}

}  // namespace engine::editor
