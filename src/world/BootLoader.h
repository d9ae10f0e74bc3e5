#pragma once
// The boot scene's one job: once everything that must outlive scene loads has been set up
// (objects kept with keepAcrossLoads, services), load the game scene. It asks for the load
// when it starts, so the boot scene is seen for one frame at most.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class BootLoader final : public engine::Component {
  ORE_COMPONENT(BootLoader)

 public:
  /// Build index of the scene to load.
  std::int32_t sceneIndex = 1;

  void onStarted() override;
};

}  // namespace game
