#pragma once
// Something to draw with the immediate-mode GUI: a text with an optional world position,
// an optional screen rectangle (GUI pixels, origin top left), a font style and a colour.
// Elements are retained descriptions; a drawing routine registered with EditorUtil draws
// the queued ones.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Rect.h"

namespace game {

class iGUIElement {
 public:
  virtual ~iGUIElement() = default;

  virtual const std::string& text() const = 0;
  virtual void setText(std::string text) = 0;
  virtual const std::optional<engine::Vec3>& position() const = 0;
  virtual void setPosition(std::optional<engine::Vec3> position) = 0;
  virtual const std::optional<engine::ui::Rect>& rect() const = 0;
  virtual void setRect(std::optional<engine::ui::Rect> rect) = 0;
  virtual const engine::Color& color() const = 0;
  virtual void setColor(const engine::Color& color) = 0;
  virtual engine::ui::FontStyle fontStyle() const = 0;
  virtual void setFontStyle(engine::ui::FontStyle fontStyle) = 0;
  /// A new text style to draw the element with (each call makes a new one).
  virtual engine::ui::GuiStyle guiStyle() const = 0;
};

}  // namespace game
