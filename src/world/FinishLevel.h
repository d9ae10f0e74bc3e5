#pragma once
// The finish line: a trigger that ends the level when a boat carrying BoatFinish enters it.
// It covers the screen (the main camera's Fading), raises OnGameOver, and 1.3 s later
// ("LevelLoading") reports the finished level to the SDK facade, advances "LEVEL" (after 16
// comes 1) and loads the active scene again. The sequence runs once per scene: later
// entries (a boat's second collider, a boat that leaves and comes back) do nothing.
#include "engine/core/Component.h"
#include "src/core/events/FinishLevelEvents.h"

namespace game {

class FinishLevel final : public engine::Component, public FinishLevelEvents {
  ORE_COMPONENT(FinishLevel)

 public:
  // Its channels (`FinishLevel::<name>`) are inherited from FinishLevelEvents.

  static constexpr float kLoadingDelay = 1.3f;
  static constexpr int kLevelCount = 16;

  void LevelLoading();

  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool finished_ = false;
};

}  // namespace game
