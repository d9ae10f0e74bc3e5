#include <filesystem>
#include <system_error>

#include "apps/oreisles/common/Commands.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/content/ContentTypes.h"
#include "engine/core/Engine.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/RenderService.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "src/game/GameTypes.h"

namespace ore {

std::string contentRootNear(const std::string& executable) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(fs::path(executable), ec).parent_path();
  if (ec) return "content";
  for (; !dir.empty(); dir = dir.parent_path()) {
    // A folder that cannot be read is passed over like one without content.
    std::error_code unreadable;
    if (fs::is_regular_file(dir / "content" / "build.json", unreadable)) return (dir / "content").string();
    if (dir == dir.parent_path()) break;
  }
  return "content";
}

std::string defaultContentRoot() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("content") : contentRootNear(self.string());
}

void installServices(engine::Engine& engine, bool withRenderer) {
  engine::installPhysics(engine);
  engine::installNavigation(engine);
  // Installed even for runs that draw nothing: it also empties the overlay every frame.
  auto& render = engine.addService<engine::gfx::RenderService>();
  render.setEnabled(withRenderer);
  // Sound only where a person is watching; headless runs mix nothing.
  engine.addService<engine::audio::AudioService>(withRenderer);
  engine.addService<engine::audio::Haptics>(withRenderer);
  // The UI lays out in the tween step before the tweens advance, so that a tween started
  // on a UI object reads its laid-out place: the UI goes before the tweens.
  engine.addService<engine::ui::UiSystem>(engine);
  engine.addService<engine::tween::TweenManager>(engine);
}

void headlessDrawing(engine::Engine& engine, bool prepare) {
  auto* render = engine.service<engine::gfx::RenderService>();
  render->setEnabled(prepare);
  render->setPrepareHeadless(prepare);
  // Nothing draws the UI's triangles when no frame is prepared.
  engine.service<engine::ui::UiSystem>()->setDrawing(prepare);
}

void registerAllTypes() {
  engine::registerContentTypes();
  engine::gfx::registerGfxTypes();
  engine::registerPhysicsTypes();
  engine::ui::registerUiTypes();
  engine::anim::registerAnimTypes();
  engine::registerNavTypes();
  game::registerGameTypes();
}

}  // namespace ore
