#pragma once
// Pulses its renderer's own material colour between `color2` and `color1` for the object's
// whole life: 0.5 s toward `color2`, then 0.5 s toward `color1`, and so on. The first
// half-cycle starts from whatever colour the material has.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Renderer.h"

namespace game {

class ChangeColor final : public engine::Component {
  ORE_COMPONENT(ChangeColor)

 public:
  engine::Color color1;
  engine::Color color2;
  engine::Ref<engine::gfx::Renderer> _renderer;

  /// Seconds of each half-cycle.
  static constexpr float kHalfCycle = 0.5f;

  void onStarted() override;

 private:
  void TweenTo(bool toSecond);
};

}  // namespace game
