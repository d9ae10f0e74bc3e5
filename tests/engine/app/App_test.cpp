// The windowed loop: frames, pause and resume from focus and minimising, quitting. Runs on
// SDL's offscreen video driver when there is no display; skipped when no window opens.
#include "engine/app/App.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineHarness.h"

namespace engine::app {
namespace {

// One log for the whole program. It outlives each test's engine, so a test that compares it has to
// clear it first.
std::vector<std::string>& appHooks() {
  static std::vector<std::string> log;
  return log;
}

// Frames are counted per component, while the pause, resume and quit calls go to the shared log so
// that their order can be checked as one sequence.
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

// Queues an event for the next step to read. SDL copies it, so the local may go out of scope. The
// window field means something only for window events; a quit leaves it at 0.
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
  testing_support::EngineHarness engine;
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
  // With nothing in the queue a minimised step sleeps in it rather than returning at once.
  const Uint64 idleFrom = SDL_GetTicks64();
  ASSERT_TRUE(app->step());
  EXPECT_GE(SDL_GetTicks64() - idleFrom, static_cast<Uint64>(App::kIdleWaitMs));
  EXPECT_EQ(hooks.frames, 2);
  EXPECT_EQ(engine.time().timeScale(), 0) << "game time stops while paused";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(app->step());
  EXPECT_FALSE(app->paused());
  EXPECT_EQ(hooks.frames, 3);
  EXPECT_EQ(engine.time().timeScale(), 1);

  // Focus lost without minimising: frames go on drawing, game time stands still.
  engine.time().setTimeScale(0.5f);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(app->step());
  const double gameTime = engine.time().time();
  ASSERT_TRUE(app->step());
  EXPECT_EQ(engine.time().time(), gameTime);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(app->step());
  EXPECT_EQ(engine.time().timeScale(), 0.5f) << "the scale from before the pause comes back";

  push(SDL_QUIT);
  EXPECT_FALSE(app->step());
  EXPECT_FALSE(app->step()) << "stays ended";
  EXPECT_EQ(appHooks(), (std::vector<std::string>{"paused", "resumed", "paused", "resumed", "quit"}));
}

// The window's events reach the UI in the frame that follows them: a mouse click or a
// finger tap whose press and release both arrive before one frame clicks a button.
TEST(App, AClickWithinOneFrameReachesTheButton) {
  if (!displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::registerGfxTypes();
  testing_support::EngineHarness engine;
  engine.addService<gfx::RenderService>();
  engine.addService<ui::UiSystem>(engine);
  std::string error;
  WindowOptions options;
  options.width = 90;
  options.height = 160;
  options.vsync = false;
  auto app = App::open(engine, options, error);
  if (!app) GTEST_SKIP() << "no window: " << error;
  Object& canvas = engine.activeScene().createObject("Canvas");
  canvas.addComponent<ui::Canvas>();
  Object& whole = engine.activeScene().createObject("Button", &canvas.transform());
  auto& rect = whole.addComponent<ui::RectLayout>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.size = {0, 0};
  whole.addComponent<ui::Image>();
  int clicks = 0;
  whole.addComponent<ui::Button>().onClick.add([&] { ++clicks; });
  ASSERT_TRUE(app->step());

  auto mouse = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 80;
    SDL_PushEvent(&e);
  };
  mouse(SDL_MOUSEBUTTONDOWN);
  mouse(SDL_MOUSEBUTTONUP);
  ASSERT_TRUE(app->step());
  EXPECT_EQ(clicks, 1) << "mouse click";

  auto finger = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN);
  finger(SDL_FINGERUP);
  ASSERT_TRUE(app->step());
  EXPECT_EQ(clicks, 2) << "finger tap";
  ASSERT_TRUE(app->step());
  EXPECT_EQ(clicks, 2) << "one tap, one click";
}

// A component drawing a Dear ImGui window in its GUI pass, as the debug console does.
class ImGuiWindow final : public Component {
  ORE_COMPONENT(ImGuiWindow)

 public:
  int drawn = 0;
  void onGui() override {
    // ImGui calls need a current context. A pass without one is left out of the count, so the
    // counter tells how often the window was really submitted.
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
  testing_support::EngineHarness engine;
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
