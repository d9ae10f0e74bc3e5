#pragma once
// Switches one panel on and another off, from a button: `OpenPanel` switches `openPanel` on
// (when set), then `closePanel` off (when set).
#include "engine/core/Component.h"

namespace game {

class PopupActive final : public engine::Component {
  ORE_COMPONENT(PopupActive)

 public:
  engine::Ref<engine::Object> openPanel;
  engine::Ref<engine::Object> closePanel;

  void OpenPanel();
};

}  // namespace game
