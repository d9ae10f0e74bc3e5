#pragma once
// What a UI object asks of a parent layout group: its preferred width and height (negative:
// no preference, the object's own size counts), or to be left out of the layout.
#include "engine/core/Component.h"

namespace engine::ui {

class LayoutElement final : public Component {
  ORE_COMPONENT(LayoutElement)

 public:
  float preferredWidth = -1;
  float preferredHeight = -1;
  bool ignoreLayout = false;
};

}  // namespace engine::ui
