#pragma once
// The immediate-mode GUI pass: drawing calls made from Component::onGui, in screen pixels
// with the origin at the top left (y down).
//
// - `Gui::color()` multiplies everything drawn (its alpha fades it); `Gui::depth()` orders
//   what components draw: lower depth is drawn on top. Both return to white and 0 at the
//   start of every frame's pass.
// - Styles are plain values: copy one from the skin, change it, pass it in. `calcSize`
//   measures a text in a style (padding included).
// - `button` returns true in the frame a press that started inside it is released inside.
// - The GUI pass is drawn over every canvas. Headless runs build the same triangles.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {

struct GuiStyle {
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = false;
  int fontSize = 16;  // pixels
  Color textColor{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  Padding padding;
  std::shared_ptr<Sprite> background;  // none: no background
  Color backgroundColor{1, 1, 1, 1};

  /// The size `text` takes in this style, padding included.
  Vec2 calcSize(std::string_view text) const;
  TextSettings textSettings() const;
};

struct GuiSkin {
  GuiStyle label;
  GuiStyle button;
  GuiStyle box;
};

/// A pointer as the GUI pass sees it this frame (GUI pixels).
struct GuiPointer {
  int id = 0;
  Vec2 position{0};
  Vec2 pressPosition{0};
  bool down = false;
  bool released = false;  // went up this frame
};

class Gui {
 public:
  /// Overlay layers of the pass: kLayerBase − depth, above every canvas.
  static constexpr int kLayerBase = 1'000'000;

  static Color color();
  static void setColor(const Color& c);
  static int depth();
  static void setDepth(int depth);
  static float screenWidth();
  static float screenHeight();

  /// Draws the whole texture stretched over `r`; null draws a plain rectangle.
  static void drawTexture(const Rect& r, const gfx::Texture* texture);
  static void drawSprite(const Rect& r, const Sprite& sprite);
  static void label(const Rect& r, std::string_view text);
  static void label(const Rect& r, std::string_view text, const GuiStyle& style);
  static void box(const Rect& r, std::string_view text);
  static void box(const Rect& r, std::string_view text, const GuiStyle& style);
  static bool button(const Rect& r, std::string_view text);
  static bool button(const Rect& r, std::string_view text, const GuiStyle& style);

  /// The styles the calls without a style use; change them to restyle every such call.
  static GuiSkin& skin();

  /// Called by the UI system before the pass: the screen and this frame's pointers.
  static void beginFrame(Vec2 screenSize, std::vector<GuiPointer> pointers);
  static const std::vector<GuiPointer>& pointers();
};

}  // namespace engine::ui
