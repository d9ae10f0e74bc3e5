#pragma once
// At start, makes the camera on its object keep a depth texture of its frames (the water
// reads it for depth-dependent colour and shore foam).
#include "engine/core/Component.h"
#include "engine/gfx/Camera.h"

namespace game {

class DepthTexture final : public engine::Component {
  ORE_COMPONENT(DepthTexture)

 public:
  engine::Ref<engine::gfx::Camera> cam;

  void onStarted() override;
};

}  // namespace game
