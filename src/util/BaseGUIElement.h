#pragma once
// The common fields of the GUI elements and their constructors. Every constructor starts
// from the defaults (empty text, no position, no rectangle, normal font style, white) and
// sets what it is given; a colour left out stays white.
#include "src/util/iGUIElement.h"

namespace game {

class BaseGUIElement : public iGUIElement {
 public:
  BaseGUIElement() = default;
  explicit BaseGUIElement(std::string text);
  BaseGUIElement(std::string text, const engine::ui::Rect& rect, const engine::Color& color = {});
  BaseGUIElement(std::string text, const engine::ui::Rect& rect, engine::ui::FontStyle fontStyle,
                 const engine::Color& color = {});
  BaseGUIElement(std::string text, const engine::Vec3& position, const engine::Color& color = {});
  BaseGUIElement(std::string text, const engine::Vec3& position, engine::ui::FontStyle fontStyle,
                 const engine::Color& color = {});
  BaseGUIElement(std::string text, const engine::Vec3& position, const engine::ui::Rect& rect,
                 engine::ui::FontStyle fontStyle, const engine::Color& color = {});

  const std::string& text() const override { return m_text; }
  void setText(std::string text) override { m_text = std::move(text); }
  const std::optional<engine::Vec3>& position() const override { return m_position; }
  void setPosition(std::optional<engine::Vec3> position) override { m_position = position; }
  const std::optional<engine::ui::Rect>& rect() const override { return m_rect; }
  void setRect(std::optional<engine::ui::Rect> rect) override { m_rect = rect; }
  const engine::Color& color() const override { return m_color; }
  void setColor(const engine::Color& color) override { m_color = color; }
  engine::ui::FontStyle fontStyle() const override { return m_fontStyle; }
  void setFontStyle(engine::ui::FontStyle fontStyle) override { m_fontStyle = fontStyle; }

  /// The skin's label style with this element's font style and rich text on.
  engine::ui::GuiStyle guiStyle() const override;

  /// Centres the rectangle (if any) on the origin, keeping its size.
  void CenterRect();
  /// A rectangle at the origin that fits the text in `guiStyle()`, centred on the origin
  /// when `center`; the element's own rectangle is not changed.
  engine::ui::Rect AutoRect(bool center) const;

 protected:
  /// `style` with this element's font style and rich text on.
  engine::ui::GuiStyle styled(engine::ui::GuiStyle style) const;

  std::string m_text;
  std::optional<engine::Vec3> m_position;
  std::optional<engine::ui::Rect> m_rect;
  engine::ui::FontStyle m_fontStyle = engine::ui::FontStyle::Normal;
  engine::Color m_color{1, 1, 1, 1};
};

}  // namespace game
