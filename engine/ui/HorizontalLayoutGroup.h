#pragma once
// Places its active children (those with a rect) side by side, left to right, inside its
// rectangle less the padding, `spacing` apart. Each child takes its preferred size (its
// LayoutElement's, else its own size); with force-expand the children share the spare
// width (or take the full height). `childAlignment` places the row in the box and each
// child vertically in the row. The children's own anchors and positions are ignored while
// they are laid out, and their fields are left as they are.
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public Component {
  ORE_COMPONENT(HorizontalLayoutGroup)

 public:
  float spacing = 0;
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
};

}  // namespace engine::ui
