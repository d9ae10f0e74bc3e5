/*
 * Holds what a GUI element is drawn with and works out its style and size on request. The
 * constructors only store what they are given; no text is measured until AutoRect asks for it,
 * using whatever style guiStyle returns. AutoRect hands back its result without storing it, so a
 * caller has to pass it to setRect for it to take effect.
 */
#include "src/util/BaseGUIElement.h"

namespace game {

using engine::Color;
using engine::Vec3;
using engine::ui::FontStyle;
using engine::ui::Rect;

BaseGUIElement::BaseGUIElement(std::string text) : m_text(std::move(text)) {}

BaseGUIElement::BaseGUIElement(std::string text, const Rect& rect, const Color& color)
    : m_text(std::move(text)), m_rect(rect), m_color(color) {}

BaseGUIElement::BaseGUIElement(std::string text, const Rect& rect, FontStyle fontStyle, const Color& color)
    : m_text(std::move(text)), m_rect(rect), m_fontStyle(fontStyle), m_color(color) {}

BaseGUIElement::BaseGUIElement(std::string text, const Vec3& position, const Color& color)
    : m_text(std::move(text)), m_position(position), m_color(color) {}

BaseGUIElement::BaseGUIElement(std::string text, const Vec3& position, FontStyle fontStyle,
                               const Color& color)
    : m_text(std::move(text)), m_position(position), m_fontStyle(fontStyle), m_color(color) {}

BaseGUIElement::BaseGUIElement(std::string text, const Vec3& position, const Rect& rect, FontStyle fontStyle,
                               const Color& color)
    : m_text(std::move(text)), m_position(position), m_rect(rect), m_fontStyle(fontStyle), m_color(color) {}

// The style comes in by value, so the changes stay in this copy and the skin's shared style keeps
// its own settings.
engine::ui::GuiStyle BaseGUIElement::styled(engine::ui::GuiStyle style) const {
  style.fontStyle = m_fontStyle;
  style.richText = true;
  return style;
}

engine::ui::GuiStyle BaseGUIElement::guiStyle() const { return styled(engine::ui::Gui::skin().label); }

void BaseGUIElement::CenterRect() {
  if (!m_rect) return;
  m_rect = Rect(-0.5f * m_rect->width, -0.5f * m_rect->height, m_rect->width, m_rect->height);
}

// Since guiStyle is virtual, a GUIButton is measured in the button style. A text of 80 by 20 gives
// (-40, -10, 80, 20) when centred, else (0, 0, 80, 20).
Rect BaseGUIElement::AutoRect(bool center) const {
  const engine::Vec2 size = guiStyle().calcSize(m_text);
  return center ? Rect(-0.5f * size.x, -0.5f * size.y, size.x, size.y) : Rect(0, 0, size.x, size.y);
}

}  // namespace game
