#include "apps/oreisles/play/FrameDriver.h"

#include "apps/oreisles/common/Commands.h"
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderService.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiAtlas.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <thread>
#endif

namespace ore {

void FrameDriver::loop(std::function<bool()> turn) {
  while (turn()) {
  }
}

namespace {

class FixedClock final : public FrameDriver {
 public:
  FixedClock(engine::Engine& engine, double dt, long frames) : engine_(engine), dt_(dt), frames_(frames) {}

  bool frame() override {
    if (frames_ > 0 && ran_ >= frames_) {
      engine_.appQuit();
      return false;
    }
    engine_.frame(dt_);
    ++ran_;
    return true;
  }
  bool draws() const override { return false; }
  bool statsDue() override { return ran_ % 60 == 0; }

 private:
  engine::Engine& engine_;
  const double dt_;
  const long frames_;
  long ran_ = 0;
};

class Screen : public FrameDriver {
 public:
  Screen(engine::Engine& engine, std::unique_ptr<engine::app::App> app)
      : engine_(engine), app_(std::move(app)) {}

  bool frame() override { return app_->step(); }
  bool draws() const override { return true; }
  bool statsDue() override {
    if (engine_.time().realtime() < nextReport_) return false;
    nextReport_ += 1;
    return true;
  }

 private:
  engine::Engine& engine_;
  std::unique_ptr<engine::app::App> app_;
  double nextReport_ = 1;
};

#ifdef __EMSCRIPTEN__
// The browser owns the loop: one turn per animation frame. A simulated infinite loop never
// returns from loop(), so the turn and everything its caller keeps on the stack live as long
// as the page.
class Browser final : public Screen {
 public:
  using Screen::Screen;

  void loop(std::function<bool()> turn) override {
    emscripten_set_main_loop_arg(
        [](void* f) {
          if (!(*static_cast<std::function<bool()>*>(f))()) emscripten_cancel_main_loop();
        },
        &turn, 0, 1);
  }
};
#endif

}  // namespace

std::unique_ptr<FrameDriver> fixedClock(engine::Engine& engine, double dt, long frames, bool prepare) {
  headlessDrawing(engine, prepare);
  return std::make_unique<FixedClock>(engine, dt, frames);
}

std::unique_ptr<FrameDriver> openScreen(engine::Engine& engine, bool gles, bool statsOverlay,
                                        std::string& error) {
  engine::app::WindowOptions window;
  window.api = gles ? engine::app::GlApi::Es30 : engine::app::GlApi::Core33;
#ifdef __EMSCRIPTEN__
  window.api = engine::app::GlApi::Es30;  // WebGL 2
#endif
#ifndef __EMSCRIPTEN__
  // Opening the window and its GL context is some 70 ms of one core in SDL and the GL
  // driver: the sprites, fonts and UI atlas the first frame reads are made on another core
  // meanwhile (nothing on this one touches them until it is done).
  std::thread prepare([] {
    engine::ui::UiAtlas::current();
    engine::ui::SpriteLibrary::prepare();
    engine::ui::fontFace(false);
    engine::ui::fontFace(true);
  });
#endif
  auto app = engine::app::App::open(engine, window, error);
#ifndef __EMSCRIPTEN__
  prepare.join();
#endif
  if (!app) return nullptr;
  engine.service<engine::gfx::RenderService>()->setStatsOverlay(statsOverlay);
#ifdef __EMSCRIPTEN__
  return std::make_unique<Browser>(engine, std::move(app));
#else
  return std::make_unique<Screen>(engine, std::move(app));
#endif
}

}  // namespace ore
