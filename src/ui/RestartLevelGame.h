#pragma once
// A restart button's target: `RestartLevels` loads the active scene again (by its build
// index when it has one).
#include "engine/core/Component.h"

namespace game {

class RestartLevelGame final : public engine::Component {
  ORE_COMPONENT(RestartLevelGame)

 public:
  void RestartLevels();
};

}  // namespace game
