// The windowed loop: frames, pause and resume from focus and minimising, quitting. Runs on
// SDL's offscreen video driver when there is no display; skipped when no window opens.
#include "engine/app/App.h"

#include "engine/core/Engine.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/RenderService.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

namespace engine::app {
namespace {

std::vector<std::string>& appHooks() {
  static std::vector<std::string> log;
  return log;
}

class AppHooks final : public Component {
  ORE_COMPONENT(AppHooks)

 public:
  int frames = 0;
  void onFrame() override { ++frames; }
  void onAppPaused() override { appHooks().push_back("paused"); }
  void onAppResumed() override { appHooks().push_back("resumed"); }
  void onAppQuit() override { appHooks().push_back("quit"); }
};
ORE_DEFINE_COMPONENT(AppHooks)
void AppHooks::describe(TypeBuilder<AppHooks>&) {}

void push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

TEST(App, FramesPauseResumeAndQuit) {
  if (!displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::registerGfxTypes();
  appHooks().clear();
  Engine engine;
  engine.addService<gfx::RenderService>();
  std::string error;
  WindowOptions options;
  options.width = 90;
  options.height = 160;
  options.vsync = false;
  auto app = App::open(engine, options, error);
  if (!app) GTEST_SKIP() << "no window: " << error;
  auto& hooks = engine.activeScene().createObject("Hooks").addComponent<AppHooks>();
  ASSERT_TRUE(app->step());
  ASSERT_TRUE(app->step());
  EXPECT_EQ(hooks.frames, 2);
  EXPECT_GT(engine.input().screenSize().x, 0);

  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);  // still paused: reported once
  ASSERT_TRUE(app->step());
  EXPECT_TRUE(app->paused());
  EXPECT_EQ(hooks.frames, 2) << "no frames while minimised";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(app->step());
  EXPECT_FALSE(app->paused());
  EXPECT_EQ(hooks.frames, 3);

  push(SDL_QUIT);
  EXPECT_FALSE(app->step());
  EXPECT_FALSE(app->step()) << "stays ended";
  EXPECT_EQ(appHooks(), (std::vector<std::string>{"paused", "resumed", "quit"}));
}

// A component drawing a Dear ImGui window in its GUI pass, as the debug console does.
class ImGuiWindow final : public Component {
  ORE_COMPONENT(ImGuiWindow)

 public:
  int drawn = 0;
  void onGui() override {
    if (!ImGui::GetCurrentContext()) return;
    ImGui::Begin("Probe");
    ImGui::Text("frame %d", drawn);
    ImGui::End();
    ++drawn;
  }
};
ORE_DEFINE_COMPONENT(ImGuiWindow)
void ImGuiWindow::describe(TypeBuilder<ImGuiWindow>&) {}

TEST(App, ComponentsDrawImGuiWindowsAndBackquoteReachesTheGameAsConsole) {
  if (!displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::registerGfxTypes();
  Engine engine;
  engine.addService<gfx::RenderService>();
  std::string error;
  WindowOptions options;
  options.width = 160;
  options.height = 160;
  options.vsync = false;
  auto app = App::open(engine, options, error);
  if (!app) GTEST_SKIP() << "no window: " << error;
  auto& probe = engine.activeScene().createObject("Probe").addComponent<ImGuiWindow>();
  // A new window is measured in its first frame and drawn from the second.
  ASSERT_TRUE(app->step());
  ASSERT_TRUE(app->step());
  EXPECT_EQ(probe.drawn, 2);
  ASSERT_NE(ImGui::GetDrawData(), nullptr);
  EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_GRAVE;
  e.key.keysym.sym = SDLK_BACKQUOTE;
  SDL_PushEvent(&e);
  ASSERT_TRUE(app->step());
  EXPECT_TRUE(engine.input().button("Console"));
}

}  // namespace
}  // namespace engine::app
