#include "engine/ui/UiDraw.h"

#include "engine/gfx/Overlay.h"

namespace engine::ui {

DrawBatch::DrawBatch(gfx::Overlay& overlay, float screenHeight) : overlay_(overlay), screenHeight_(screenHeight) {}

DrawBatch::~DrawBatch() { flush(); }

void DrawBatch::setLayer(int layer) {
  if (layer == layer_) return;
  flush();
  layer_ = layer;
}

void DrawBatch::use(const gfx::Texture* texture) {
  if (texture == texture_) return;
  flush();
  texture_ = texture;
}

void DrawBatch::vertex(Vec2 p, Vec2 uv, const Color& c) {
  vertices_.push_back({{p.x, screenHeight_ - p.y}, uv, c});
}

void DrawBatch::flush() {
  if (!indices_.empty()) overlay_.drawTriangles(texture_, vertices_, indices_, layer_);
  vertices_.clear();
  indices_.clear();
}

void DrawBatch::rect(const gfx::Texture* texture, const Affine2& m, const Rect& r, Vec4 uv, const Color& color) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  use(texture);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertex(m.apply({r.x, r.y}), {uv.x, uv.w}, color);
  vertex(m.apply({r.x + r.width, r.y}), {uv.z, uv.w}, color);
  vertex(m.apply({r.x + r.width, r.y + r.height}), {uv.z, uv.y}, color);
  vertex(m.apply({r.x, r.y + r.height}), {uv.x, uv.y}, color);
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
}

void DrawBatch::polygon(const gfx::Texture* texture, const Affine2& m, std::span<const Vec2> points,
                        std::span<const Vec2> uvs, const Color& color) {
  if (points.size() < 3 || color.a <= 0) return;
  use(texture);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (size_t i = 0; i < points.size(); ++i) vertex(m.apply(points[i]), uvs[i], color);
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

void DrawBatch::glyphs(const Affine2& m, const std::vector<PlacedGlyph>& glyphs, float pixelScale, const Color& tint) {
  constexpr float kSlant = 0.2f;  // italic: x moves by this much per unit above the baseline
  for (const PlacedGlyph& g : glyphs) {
    const Color c = g.color * tint;
    if (c.a <= 0) continue;
    FontFace& face = fontFace(g.bold);
    if (!face.valid()) continue;
    const GlyphAtlas& atlas = face.atlasFor(g.size * pixelScale);
    const BakedGlyph& b = atlas.glyph(g.codepoint);
    const float k = g.size / static_cast<float>(atlas.pixelSize());
    // The baked box is y down from the baseline; local space is y up.
    const float x0 = g.pen.x + b.box.x * k, x1 = g.pen.x + b.box.z * k;
    const float top = g.pen.y - b.box.y * k, bottom = g.pen.y - b.box.w * k;
    if (x1 <= x0 || top <= bottom) continue;
    use(atlas.texture());
    const float sTop = g.italic ? (top - g.pen.y) * kSlant : 0, sBottom = g.italic ? (bottom - g.pen.y) * kSlant : 0;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertex(m.apply({x0 + sBottom, bottom}), {b.uv.x, b.uv.w}, c);
    vertex(m.apply({x1 + sBottom, bottom}), {b.uv.z, b.uv.w}, c);
    vertex(m.apply({x1 + sTop, top}), {b.uv.z, b.uv.y}, c);
    vertex(m.apply({x0 + sTop, top}), {b.uv.x, b.uv.y}, c);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  }
}

}  // namespace engine::ui
