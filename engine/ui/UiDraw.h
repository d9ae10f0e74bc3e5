#pragma once
// Building the overlay's triangles for UI elements (internal to engine/ui). Elements give
// positions in canvas pixel space (origin bottom left, y up); the batch flips them into
// the overlay's space (origin top left, y down), maps texture coordinates into the UI atlas
// (UiAtlas.h) and groups consecutive triangles that share a texture into one submission.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextLayout.h"

namespace engine::gfx {
class Overlay;
class Texture;
struct OverlayVertex;
}  // namespace engine::gfx

namespace engine::ui {

/// The 2D part of a UI object's world matrix: p' = x · a + y · b + t.
struct Affine2 {
  Vec2 a{1, 0}, b{0, 1}, t{0, 0};
  static Affine2 of(const Mat4& m) { return {Vec2(m[0]), Vec2(m[1]), Vec2(m[3])}; }
  Vec2 apply(Vec2 p) const { return a * p.x + b * p.y + t; }
  /// Screen pixels per local unit along y (what text is sized by).
  float pixelScale() const { return glm::length(b); }
};

struct AtlasPlace;

class DrawBatch {
 public:
  DrawBatch(gfx::Overlay& overlay, float screenHeight);
  ~DrawBatch();
  DrawBatch(const DrawBatch&) = delete;
  DrawBatch& operator=(const DrawBatch&) = delete;

  void setLayer(int layer);
  /// A rectangle in local space with a texture region (u0, v0 at the top left, u1, v1 at
  /// the bottom right).
  void rect(const gfx::Texture* texture, const Affine2& m, const Rect& r, Vec4 uv, const Color& color);
  /// A convex polygon in local space, as a fan around its first point.
  void polygon(const gfx::Texture* texture, const Affine2& m, std::span<const Vec2> points,
               std::span<const Vec2> uvs, const Color& color);
  /// Laid-out glyphs; `tint` multiplies their colours; `pixelScale` picks the atlas.
  void glyphs(const Affine2& m, const std::vector<PlacedGlyph>& glyphs, float pixelScale, const Color& tint);
  void flush();

 private:
  AtlasPlace use(const gfx::Texture* texture, bool uvsInside);
  void vertex(Vec2 worldPos, Vec2 uv, const Color& c);
  void quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& c);

  gfx::Overlay& overlay_;
  float screenHeight_;
  const gfx::Texture* texture_ = nullptr;
  int layer_ = 0;
  std::vector<gfx::OverlayVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

inline Color operator*(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine::ui
