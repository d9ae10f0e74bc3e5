/*
 * Turns a sprite, or a plain colour, into triangles in a DrawBatch, cut to a fill fraction.
 * Image::draw passes its fields to drawImage, which also works without a component. A radial fill
 * below 1 becomes one polygon and skips the slicing; other fills pass through slices and, when
 * partial, through clip piece by piece. Local y runs up while texture v runs down, so v is flipped
 * wherever the two meet.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(Image)

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .tooltip("\"sprite:Name\" or \"@sprites/x.json\"; none draws a plain rectangle");
  t.field("color", &Image::color);
  t.property("fillAmount", &Image::fillAmount, &Image::setFillAmount).range(0, 1);
  t.field("fillMethod", &Image::fillMethod);
  t.field("raycastTarget", &Image::raycastTarget).tooltip("Stops presses reaching what lies below");
}

// NaN becomes 0 here because a test such as fill <= 0 is false for it and would let it into the
// geometry.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : math::clamp01(amount); }

namespace {

struct Piece {
  Rect rect;
  Vec4 uv;  // u0, v0 (top), u1, v1 (bottom)
};

// Cuts a piece at a horizontal or vertical limit of the local space, keeping the texture
// mapping of what remains.
bool clip(Piece& p, FillMethod method, float limit) {
  // False means the whole piece lies past the limit and is not to be drawn; a piece wholly before
  // it stays as it is.
  if (method == FillMethod::Horizontal) {
    if (p.rect.x >= limit) return false;
    if (p.rect.x + p.rect.width > limit) {
      // A piece at x 10, 40 wide, with the limit at 20 gives f = 0.25: its width becomes 10 and u1
      // moves to a quarter of the old span.
      const float f = (limit - p.rect.x) / p.rect.width;
      p.uv.z = p.uv.x + (p.uv.z - p.uv.x) * f;
      p.rect.width = limit - p.rect.x;
    }
  } else {
    if (p.rect.y >= limit) return false;
    if (p.rect.y + p.rect.height > limit) {
      const float f = (limit - p.rect.y) / p.rect.height;
      p.uv.y = p.uv.w + (p.uv.y - p.uv.w) * f;  // v runs downward: the top edge moves down
      p.rect.height = limit - p.rect.y;
    }
  }
  return true;
}

// The nine slices of a bordered sprite (or the one piece of a plain one).
void slices(const Sprite* s, const Rect& r, std::vector<Piece>& out) {
  const Vec4 uv = s ? s->uv : Vec4(0, 0, 1, 1);
  // The pixel size is a divisor further down, so a sprite without one is drawn unsliced.
  if (!s || !s->sliced() || s->pixelSize.x <= 0 || s->pixelSize.y <= 0) {
    out.push_back({r, uv});
    return;
  }
  // Borders shrink together when the rectangle is smaller than they are.
  float l = s->border.x, b = s->border.y, rt = s->border.z, t = s->border.w;
  // Borders of 32 and 32 in a width of 48 give 48 / 64 = 0.75, so each is drawn 24 wide and the
  // middle column vanishes.
  const float kx = l + rt > r.width ? r.width / (l + rt) : 1;
  const float ky = b + t > r.height ? r.height / (b + t) : 1;
  l *= kx, rt *= kx, b *= ky, t *= ky;
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  const float du = (uv.z - uv.x) / s->pixelSize.x, dv = (uv.w - uv.y) / s->pixelSize.y;
  // The texture cuts use the full borders, not the shrunk ones, so a corner drawn smaller still
  // shows its whole picture.
  const float us[4] = {uv.x, uv.x + s->border.x * du, uv.z - s->border.z * du, uv.z};
  const float vs[4] = {uv.w, uv.w - s->border.y * dv, uv.y + s->border.w * dv, uv.y};  // bottom to top
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const Rect piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      if (piece.width <= 0 || piece.height <= 0) continue;
      out.push_back({piece, {us[col], vs[row + 1], us[col + 1], vs[row]}});
    }
}

// A point on the rectangle's outline in the direction `angle` (radians clockwise from up).
Vec2 outlinePoint(const Rect& r, float angle) {
  const Vec2 c = r.center();
  const Vec2 d{std::sin(angle), std::cos(angle)};
  const float hx = r.width * 0.5f, hy = r.height * 0.5f;
  // The ray leaves through the side it reaches first, hence the smaller distance; 1e30 rules out a
  // side it runs parallel to.
  const float tx = std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : 1e30f;
  return c + d * std::min(tx, ty);
}

}  // namespace

void Image::draw(DrawBatch& batch, const Affine2& m, const Rect& r) const {
  drawImage(batch, m, r, sprite.get(), color * tint_, fillAmount_, fillMethod);
}

void drawImage(DrawBatch& batch, const Affine2& m, const Rect& r, const Sprite* sprite, const Color& c,
               float fill, FillMethod method) {
  if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
  const gfx::Texture* texture = sprite ? sprite->texture.get() : nullptr;

  if (method == FillMethod::Radial && fill < 1) {
    const Vec4 uv = sprite ? sprite->uv : Vec4(0, 0, 1, 1);
    const float end = fill * 2 * math::kPi;
    // The angle from straight up to the upper right corner, 45 degrees for a square. With fill 0.5
    // the end is 180 degrees, so the upper right and lower right corners join the polygon.
    const float corner = std::atan2(r.width * 0.5f, r.height * 0.5f);
    const float corners[4] = {corner, math::kPi - corner, math::kPi + corner, 2 * math::kPi - corner};
    std::vector<Vec2> points{r.center(), outlinePoint(r, 0)};
    // The strict comparison keeps a corner lying exactly at the end from being added twice.
    for (float a : corners)
      if (a < end) points.push_back(outlinePoint(r, a));
    points.push_back(outlinePoint(r, end));
    std::vector<Vec2> uvs;
    uvs.reserve(points.size());
    for (const Vec2& p : points) {
      const float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
      uvs.push_back({uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy});
    }
    batch.polygon(texture, m, points, uvs, c);
    return;
  }

  thread_local std::vector<Piece> pieces;
  pieces.clear();
  slices(sprite, r, pieces);
  const bool partial = fill < 1;
  // A full radial fill also gets here; its limit goes unused because partial is false.
  const float limit = method == FillMethod::Vertical ? r.y + r.height * fill : r.x + r.width * fill;
  for (Piece& p : pieces)
    if (!partial || clip(p, method, limit)) batch.rect(texture, m, p.rect, p.uv, c);
}

}  // namespace engine::ui
