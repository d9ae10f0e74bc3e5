#pragma once
// Base of the UI component types, so that the layout pass can sort an object's components
// with one cast each.
#include "engine/core/Component.h"

namespace engine::ui {

class UiBehaviour : public Component {
 public:
  enum class Kind { Canvas, RectLayout, Image, Text, Button, Joystick, LayoutGroup, LayoutElement };
  virtual Kind uiKind() const = 0;
};

}  // namespace engine::ui
