/*
 * Collects UI shapes as triangles in one pair of buffers and hands them to the overlay when the
 * texture or layer changes, on flush(), or when the batch is destroyed. Each shape first calls
 * use(), which maps its texture into the atlas and flushes if the resulting texture differs, and
 * then appends its vertices. Triangles thus reach the overlay in the order of the calls.
 */
#include "engine/ui/UiDraw.h"

#include "engine/gfx/Overlay.h"
#include "engine/ui/UiAtlas.h"

namespace engine::ui {

namespace {
// Batches come and go every frame; their buffers stay, so building triangles does not
// allocate once the first frames have sized them.
struct Scratch {
  std::vector<gfx::OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;
};
// One pair for the whole program, taken and returned by swapping without a lock, so batches belong
// on one thread. A second batch alive at the same time finds it empty and grows its own.
Scratch& scratch() {
  static Scratch s;
  return s;
}

bool inside(Vec2 uv) { return uv.x >= 0 && uv.y >= 0 && uv.x <= 1 && uv.y <= 1; }
}  // namespace

DrawBatch::DrawBatch(gfx::Overlay& overlay, float screenHeight)
    : overlay_(overlay), screenHeight_(screenHeight) {
  vertices_.swap(scratch().vertices);
  indices_.swap(scratch().indices);
}

// Flushes before the swap, so that the buffers go back empty but with their capacity.
DrawBatch::~DrawBatch() {
  flush();
  vertices_.swap(scratch().vertices);
  indices_.swap(scratch().indices);
}

void DrawBatch::setLayer(int layer) {
  if (layer == layer_) return;
  flush();
  layer_ = layer;
}

// Call this before appending a shape's vertices: the flush submits what is buffered under the old
// texture and restarts the indices at zero.
AtlasPlace DrawBatch::use(const gfx::Texture* texture, bool uvsInside) {
  const AtlasPlace place = UiAtlas::current().place(texture, uvsInside);
  if (place.texture != texture_) {
    flush();
    texture_ = place.texture;
  }
  return place;
}

void DrawBatch::vertex(Vec2 p, Vec2 uv, const Color& c) {
  vertices_.push_back({{p.x, screenHeight_ - p.y}, uv, c});
}

void DrawBatch::flush() {
  if (!indices_.empty()) overlay_.drawTriangles(texture_, vertices_, indices_, layer_);
  vertices_.clear();
  indices_.clear();
}

// Corners go round the quad in order and form triangles 0-1-2 and 0-2-3. Resizing once and writing
// in place avoids a capacity check per element.
void DrawBatch::quad(const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& c) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.resize(base + 4);
  gfx::OverlayVertex* v = &vertices_[base];
  for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, screenHeight_ - p[i].y}, uv[i], c};
  const size_t at = indices_.size();
  indices_.resize(at + 6);
  std::uint32_t* idx = &indices_[at];
  idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base, idx[4] = base + 2, idx[5] = base + 3;
}

void DrawBatch::rect(const gfx::Texture* texture, const Affine2& m, const Rect& r, Vec4 uv,
                     const Color& color) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  // Two opposite corners are enough, as the other two combine the same coordinates.
  const AtlasPlace at = use(texture, inside({uv.x, uv.y}) && inside({uv.z, uv.w}));
  quad({m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}), m.apply({r.x + r.width, r.y + r.height}),
        m.apply({r.x, r.y + r.height})},
       {at.apply({uv.x, uv.w}), at.apply({uv.z, uv.w}), at.apply({uv.z, uv.y}), at.apply({uv.x, uv.y})},
       color);
}

void DrawBatch::polygon(const gfx::Texture* texture, const Affine2& m, std::span<const Vec2> points,
                        std::span<const Vec2> uvs, const Color& color) {
  if (points.size() < 3 || color.a <= 0) return;
  bool uvsInside = true;
  for (Vec2 uv : uvs) uvsInside = uvsInside && inside(uv);
  const AtlasPlace at = use(texture, uvsInside);
  // Read after use(), which may have emptied the buffer.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  // `uvs` needs at least as many entries as `points`.
  for (size_t i = 0; i < points.size(); ++i) vertex(m.apply(points[i]), at.apply(uvs[i]), color);
  // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

void DrawBatch::glyphs(const Affine2& m, const std::vector<PlacedGlyph>& glyphs, float pixelScale,
                       const Color& tint) {
  constexpr float kSlant = 0.2f;  // italic: x moves by this much per unit above the baseline
  for (const PlacedGlyph& g : glyphs) {
    const Color c = g.color * tint;
    if (c.a <= 0) continue;
    FontFace& face = fontFace(g.bold);
    if (!face.valid()) continue;
    const GlyphAtlas& atlas = face.atlasFor(g.size * pixelScale);
    const BakedGlyph& b = atlas.glyph(g.codepoint);
    // Scales baked pixels back to local units: an atlas baked at 32 for a glyph of size 16 gives
    // 0.5.
    const float k = g.size / static_cast<float>(atlas.pixelSize());
    // The baked box is y down from the baseline; local space is y up.
    const float x0 = g.pen.x + b.box.x * k, x1 = g.pen.x + b.box.z * k;
    const float top = g.pen.y - b.box.y * k, bottom = g.pen.y - b.box.w * k;
    // Glyphs without an area leave before use(), so they cannot cause a flush.
    if (x1 <= x0 || top <= bottom) continue;
    const AtlasPlace at = use(atlas.texture(), true);
    // Shears about the baseline: a top edge 10 above it moves 2 to the right, a bottom edge 5
    // below it moves 1 to the left.
    const float sTop = g.italic ? (top - g.pen.y) * kSlant : 0,
                sBottom = g.italic ? (bottom - g.pen.y) * kSlant : 0;
    quad({m.apply({x0 + sBottom, bottom}), m.apply({x1 + sBottom, bottom}), m.apply({x1 + sTop, top}),
          m.apply({x0 + sTop, top})},
         {at.apply({b.uv.x, b.uv.w}), at.apply({b.uv.z, b.uv.w}), at.apply({b.uv.z, b.uv.y}),
          at.apply({b.uv.x, b.uv.y})},
         c);
  }
}

}  // namespace engine::ui
