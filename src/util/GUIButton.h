#pragma once
// A clickable button: a drawing routine calls `onClick` when the button is pressed. It is
// drawn in the skin's button style.
#include <functional>

#include "src/util/BaseGUIElement.h"

namespace game {

class GUIButton : public BaseGUIElement {
 public:
  /// Called without arguments on a click; may be empty.
  std::function<void()> onClick;

  GUIButton(std::string text, std::function<void()> onClick)
      : BaseGUIElement(std::move(text)), onClick(std::move(onClick)) {}
  GUIButton(std::string text, const engine::ui::Rect& rect, std::function<void()> onClick,
            const engine::Color& color = {})
      : BaseGUIElement(std::move(text), rect, color), onClick(std::move(onClick)) {}
  GUIButton(std::string text, const engine::ui::Rect& rect, std::function<void()> onClick,
            engine::ui::FontStyle fontStyle, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), rect, fontStyle, color), onClick(std::move(onClick)) {}
  GUIButton(std::string text, const engine::Vec3& position, std::function<void()> onClick,
            const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, color), onClick(std::move(onClick)) {}
  GUIButton(std::string text, const engine::Vec3& position, std::function<void()> onClick,
            engine::ui::FontStyle fontStyle, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, fontStyle, color), onClick(std::move(onClick)) {}
  GUIButton(std::string text, const engine::Vec3& position, const engine::ui::Rect& rect,
            std::function<void()> onClick, engine::ui::FontStyle fontStyle, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, rect, fontStyle, color), onClick(std::move(onClick)) {}

  /// The skin's button style with this element's font style and rich text on.
  engine::ui::GuiStyle guiStyle() const override { return styled(engine::ui::Gui::skin().button); }
};

}  // namespace game
