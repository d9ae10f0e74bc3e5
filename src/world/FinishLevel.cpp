/*
 * Ends the level in two stages: the trigger starts the fade, raises the event and schedules a
 * delayed call, and that call saves progress and reloads the scene.
 */
#include "src/world/FinishLevel.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider.h"
#include "src/sdk/PellwickIntegration.h"
#include "src/world/BoatFinish.h"
#include "src/world/Fading.h"
#include "src/core/GamePrefs.h"

#include <string>

namespace game {

ORE_DEFINE_COMPONENT(FinishLevel)

void FinishLevel::describe(engine::TypeBuilder<FinishLevel>& t) { t.op("LevelLoading", &FinishLevel::LevelLoading); }

void FinishLevel::onTriggerEnter(engine::Collider& other) {
  if (!other.object().getComponent<BoatFinish>()) return;
  if (finished_) return;
  // Set before the event and the delayed call, so another entry during the delay cannot advance
  // the level twice.
  finished_ = true;
  if (engine::gfx::Camera* cam = engine::gfx::Camera::main())
    if (Fading* fade = cam->object().getComponent<Fading>()) fade->fadeDir = 1;
  OnGameOver.raise();
  invoke("LevelLoading", kLoadingDelay);
}

void FinishLevel::LevelLoading() {
  auto& store = engine::prefs();
  const std::int32_t n = GamePrefs::Read("LEVEL");
  PellwickIntegration::RaiseLevelFinishedEvent(std::to_string(n), LevelFinishedResult::win, "", "", "");
  store.setInt("LEVEL", n + 1);
  // After level 16 the store briefly holds 17, which is over the limit and becomes 1; the event
  // above has already reported 16. Saving must precede the reload, because LevelAtmosphere reads
  // "LEVEL" when it starts.
  if (store.getInt("LEVEL") > kLevelCount) store.setInt("LEVEL", 1);
  engine::runtime().reloadActiveScene();
}

}  // namespace game
