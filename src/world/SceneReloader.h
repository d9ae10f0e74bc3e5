#pragma once
// Development shortcut: while the "Jump" button is held, the active scene is loaded again
// (by its name) at the end of every frame.
#include "engine/core/Component.h"

namespace game {

class SceneReloader final : public engine::Component {
  ORE_COMPONENT(SceneReloader)

 public:
  void onFrame() override;
};

}  // namespace game
