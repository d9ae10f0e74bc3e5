/*
 * Each constructor forwards its arguments to the matching base constructor, so a label differs
 * from its base only in being a concrete text element.
 */
#pragma once
// A text label: the base element's fields and style, nothing more.
#include "src/util/BaseGUIElement.h"

namespace game {

class GUILabel : public BaseGUIElement {
 public:
  // The text is taken by value and moved into the base; explicit keeps a bare string from silently
  // becoming a label.
  explicit GUILabel(std::string text) : BaseGUIElement(std::move(text)) {}
  GUILabel(std::string text, const engine::ui::Rect& rect, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), rect, color) {}
  GUILabel(std::string text, const engine::ui::Rect& rect, engine::ui::FontStyle fontStyle,
           const engine::Color& color = {})
      : BaseGUIElement(std::move(text), rect, fontStyle, color) {}
  GUILabel(std::string text, const engine::Vec3& position, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, color) {}
  GUILabel(std::string text, const engine::Vec3& position, engine::ui::FontStyle fontStyle,
           const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, fontStyle, color) {}
  // With both a position and a rectangle the font style must be given; only the colour may be left
  // out.
  GUILabel(std::string text, const engine::Vec3& position, const engine::ui::Rect& rect,
           engine::ui::FontStyle fontStyle, const engine::Color& color = {})
      : BaseGUIElement(std::move(text), position, rect, fontStyle, color) {}
};

}  // namespace game
