/*
 * Splits the end of a level into an immediate part and a delayed one. onTriggerEnter filters for
 * the boat, sets the finished_ latch, starts the fade and raises the channel; the delayed
 * LevelLoading then reports, stores the next level and reloads.
 */
#include "src/world/FinishLevel.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider.h"
#include "src/core/Progress.h"
#include "src/sdk/PellwickIntegration.h"
#include "src/world/BoatFinish.h"
#include "src/world/Fading.h"

namespace game {

ORE_DEFINE_COMPONENT(FinishLevel)

void FinishLevel::describe(engine::TypeBuilder<FinishLevel>& t) {
  t.op("LevelLoading", &FinishLevel::LevelLoading);
}

void FinishLevel::onTriggerEnter(engine::Collider& other) {
  if (!other.object().getComponent<BoatFinish>()) return;
  if (finished_) return;
  finished_ = true;
  if (engine::gfx::Camera* cam = engine::gfx::Camera::main())
    if (Fading* fade = cam->object().getComponent<Fading>()) fade->fadeDir = 1;
  OnGameOver.raise();
  invoke("LevelLoading", kLoadingDelay);
}

void FinishLevel::LevelLoading() {
  // Read once, before the stored level changes, so the report names the level just played: at 3 it
  // reports "3" and stores 4.
  const std::int32_t n = progress::level();
  PellwickIntegration::RaiseLevelFinishedEvent(std::to_string(n), LevelFinishedResult::win, "", "", "");
  progress::setLevel(n + 1);
  // Decided from the level read above: the stored 17 would read back as 16, within range.
  if (n + 1 > kLevelCount) progress::setLevel(1);
  engine().reloadActiveScene();
}

}  // namespace game
