/*
 * Turns each GUI call straight into overlay triangles, using one shared state for colour, depth,
 * screen size, pointers and skin. beginFrame has to run before a frame's calls: it resets
 * everything but the skin, whose changes last. A drawing call opens a batch, takes its layer from
 * the current depth, flips its rectangle to y up and adds any background before the text.
 */
#include "engine/ui/Gui.h"

#include "engine/gfx/Overlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiDraw.h"

namespace engine::ui {
namespace {

struct State {
  Color color{1, 1, 1, 1};
  int depth = 0;
  Vec2 screen{540, 960};
  std::vector<GuiPointer> pointers;
  // Runs once, when the state is first built. The box style is copied from the finished button
  // style, so it shares the padding and sprite and then changes only alignment and colour.
  GuiSkin skin = [] {
    GuiSkin s;
    s.label.wordWrap = true;
    s.button.alignment = TextAnchor::MiddleCenter;
    s.button.padding = {12, 12, 8, 8};
    s.button.background = SpriteLibrary::find("RoundedRect");
    s.button.backgroundColor = {0.18f, 0.20f, 0.26f, 0.92f};
    s.box = s.button;
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.backgroundColor = {0.10f, 0.11f, 0.15f, 0.8f};
    return s;
  }();
};

// Built on the first call, which also delays the sprite lookup in the skin until the GUI is used.
State& state() {
  static State s;
  return s;
}

// A GUI rectangle (y down) as a canvas-space one (y up) of the same screen.
Rect flipped(const Rect& r) { return {r.x, state().screen.y - r.y - r.height, r.width, r.height}; }

// Expects a rectangle that is already flipped, hence the bottom padding is added to y. A 100x40
// rectangle at the origin with the button's padding leaves 76x24 at (12, 8).
Rect inner(const Rect& r, const Padding& p) {
  return {r.x + p.left, r.y + p.bottom, r.width - p.left - p.right, r.height - p.top - p.bottom};
}

void drawBackground(DrawBatch& batch, const Rect& r, const GuiStyle& style, float shade) {
  if (!style.background) return;
  Color c = style.backgroundColor * state().color;
  // Alpha is left out of the shading, so a held button gets darker but no more transparent.
  c = {c.r * shade, c.g * shade, c.b * shade, c.a};
  // Sprite borders are in canvas units; the pass draws them at one pixel each.
  drawImage(batch, Affine2{}, flipped(r), style.background.get(), c);
}

void drawText(DrawBatch& batch, const Rect& r, std::string_view text, const GuiStyle& style) {
  if (text.empty()) return;
  TextLayout layout;
  layout.build(text, style.textSettings(), inner(flipped(r), style.padding));
  batch.glyphs(Affine2{}, layout.glyphs, 1, state().color);
}

// Lower depth must end up on top: depth 5 gives layer 999,995 and depth -1 gives 1,000,001.
int layer() { return Gui::kLayerBase - state().depth; }

}  // namespace

TextSettings GuiStyle::textSettings() const {
  TextSettings s;
  s.fontSize = static_cast<float>(fontSize);
  s.fontStyle = fontStyle;
  s.color = textColor;
  s.alignment = alignment;
  s.richText = richText;
  s.wordWrap = wordWrap;
  return s;
}

Vec2 GuiStyle::calcSize(std::string_view text) const {
  TextSettings s = textSettings();
  // There is no width to wrap to here, so the text is measured unwrapped even in a style that
  // wraps.
  s.wordWrap = false;
  return TextLayout::measure(text, s) + Vec2(padding.left + padding.right, padding.top + padding.bottom);
}

Color Gui::color() { return state().color; }
void Gui::setColor(const Color& c) { state().color = c; }
int Gui::depth() { return state().depth; }
void Gui::setDepth(int d) { state().depth = d; }
float Gui::screenWidth() { return state().screen.x; }
float Gui::screenHeight() { return state().screen.y; }
GuiSkin& Gui::skin() { return state().skin; }
const std::vector<GuiPointer>& Gui::pointers() { return state().pointers; }

void Gui::beginFrame(Vec2 screenSize, std::vector<GuiPointer> pointers) {
  State& s = state();
  s.color = {1, 1, 1, 1};
  s.depth = 0;
  s.screen = screenSize;
  s.pointers = std::move(pointers);
}

void Gui::drawTexture(const Rect& r, const gfx::Texture* texture) {
  DrawBatch batch(gfx::Overlay::current(), state().screen.y);
  batch.setLayer(layer());
  batch.rect(texture, Affine2{}, flipped(r), {0, 0, 1, 1}, state().color);
}

void Gui::drawSprite(const Rect& r, const Sprite& sprite) {
  DrawBatch batch(gfx::Overlay::current(), state().screen.y);
  batch.setLayer(layer());
  // The sprite goes out as a single quad, so its borders stretch with it, unlike a style's
  // background.
  batch.rect(sprite.texture.get(), Affine2{}, flipped(r), sprite.uv, state().color);
}

void Gui::label(const Rect& r, std::string_view text) { label(r, text, skin().label); }

void Gui::label(const Rect& r, std::string_view text, const GuiStyle& style) {
  DrawBatch batch(gfx::Overlay::current(), state().screen.y);
  batch.setLayer(layer());
  drawText(batch, r, text, style);
}

void Gui::box(const Rect& r, std::string_view text) { box(r, text, skin().box); }

void Gui::box(const Rect& r, std::string_view text, const GuiStyle& style) {
  DrawBatch batch(gfx::Overlay::current(), state().screen.y);
  batch.setLayer(layer());
  drawBackground(batch, r, style, 1);
  drawText(batch, r, text, style);
}

bool Gui::button(const Rect& r, std::string_view text) { return button(r, text, skin().button); }

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& style) {
  bool held = false, clicked = false;
  // No press is remembered between frames; the pointer's own pressPosition tells where it began.
  // Dragging out of the rectangle ends the held look, coming back restores it, and a release
  // counts only inside.
  for (const GuiPointer& p : state().pointers) {
    if (!r.contains(p.pressPosition)) continue;
    if (p.down && r.contains(p.position)) held = true;
    if (p.released && r.contains(p.position)) clicked = true;
  }
  DrawBatch batch(gfx::Overlay::current(), state().screen.y);
  batch.setLayer(layer());
  drawBackground(batch, r, style, held ? 0.75f : 1);
  drawText(batch, r, text, style);
  return clicked;
}

}  // namespace engine::ui
