#pragma once
// The HUD's drawing-quality button: `Next` (bound to the button) steps the saved render
// scale setting (engine::app::kRenderScaleKey) through AUTO (the device's pixel ratio capped
// at two), SHARP (every pixel the screen has) and FAST (one pixel a point), and `label`
// shows the step. The page reads the setting every frame; the desktop window draws at its
// display's pixels whatever the setting.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Text;
}

namespace game {

class RenderScaleButton final : public engine::Component {
  ORE_COMPONENT(RenderScaleButton)

 public:
  /// Shows "AUTO", "SHARP" or "FAST"; may be unset.
  engine::Ref<engine::ui::Text> label;

  void Next();
  void onStarted() override;

  /// The steps in order: the saved value (percent, 0 for the default) and its label.
  struct Step {
    std::int32_t percent;
    const char* label;
  };
  static constexpr Step kSteps[] = {{0, "AUTO"}, {300, "SHARP"}, {100, "FAST"}};

 private:
  void show();
};

}  // namespace game
