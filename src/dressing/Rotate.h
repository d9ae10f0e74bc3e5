#pragma once
// Turns its object every frame about its own axes by `eulerAngles` × `speed` degrees per
// second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Rotate final : public engine::Component {
  ORE_COMPONENT(Rotate)

 public:
  float speed = 0;
  engine::Vec3 eulerAngles{0};

  void onFrame() override;
};

}  // namespace game
