#pragma once
// The level banner: when it starts it shows the saved "LEVEL" (the number alone) and
// switches its own object off 1.5 seconds later.
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

namespace game {

class LevelUp final : public engine::Component {
  ORE_COMPONENT(LevelUp)

 public:
  engine::Ref<engine::ui::Text> levelText;

  /// Hides the banner.
  void CloseLevelUp();

  void onStarted() override;
};

}  // namespace game
