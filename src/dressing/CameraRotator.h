#pragma once
// Turns its object about the world vertical every frame, `speed` degrees per second,
// keeping its pitch and roll (a slowly circling camera).
#include "engine/core/Component.h"

namespace game {

class CameraRotator final : public engine::Component {
  ORE_COMPONENT(CameraRotator)

 public:
  float speed = 5;

  void onFrame() override;
};

}  // namespace game
