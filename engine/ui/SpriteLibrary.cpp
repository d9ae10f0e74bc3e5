/*
 * Draws a fixed set of shapes into one 512 x 512 atlas and serves a sprite for each by name.
 * shapes pairs each name with a painter, a function from a point to a colour. library runs once,
 * on the first call from one of the public functions: it places the shapes in rows, creates their
 * sprites and gives the texture a job that paints the pixels later. That job has paint sample each
 * painter into bytes.
 */
#include "engine/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine/gfx/Texture.h"

namespace engine::ui {
namespace {

// A shape: its colour (alpha 0 outside) at a point of its own pixel grid (origin top left).
using Painter = std::function<Color(float x, float y)>;

// Painters of different shapes run at the same time on several threads, so a paint function must
// not change state that another one uses.
struct Shape {
  const char* name;
  int width, height;
  Vec4 border;
  Painter paint;
};

// Signed distance to the outline: negative inside, 0 on it, positive outside. Taking abs folds the
// box into one quarter, and q is the offset from that quarter's corner circle centre. For 96 x 96
// with r 32, the centre gives q = -16 and a result of -16 - 32 = -48, while the point (0, 48)
// gives 32 - 32 = 0.
float roundedBoxDistance(float x, float y, float w, float h, float r) {
  const float qx = std::abs(x - w * 0.5f) - (w * 0.5f - r);
  const float qy = std::abs(y - h * 0.5f) - (h * 0.5f - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  // Clamping holds the nearest point between the two ends, which gives strokes round caps. The
  // ends must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

bool insidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
  bool in = false;
  // Even-odd rule: each edge crossed to the right of p flips the answer. j trails i by one and
  // starts at the last corner, which closes the outline. The test on y also keeps level edges,
  // whose height difference is 0, out of the division.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The corner radius of 28 stays below the border of 32 these buttons are listed with, so
// stretching does not distort the round corners.
Painter buttonFace(Color base) {
  return [base](float x, float y) {
    if (roundedBoxDistance(x, y, 96, 96, 28) > 0) return Color(0, 0, 0, 0);
    // Brightness falls from 1.08 at the top to 0.92 at the bottom. The lip test that follows asks
    // whether a point 9 pixels lower would be outside, which at x 48 holds for y above 87.
    Color c = scaled(base, 1.08f - 0.16f * (y / 96.0f));
    // A darker lip along the bottom edge reads as a pressable key.
    if (roundedBoxDistance(x, y + 9, 96, 96, 28) > 0) c = scaled(base, 0.7f);
    return c;
  };
}

// Radius 31 around the middle of a 64-pixel grid leaves one clear pixel at each side for the soft
// edge.
Painter disc(float cx, float cy, float r, Color inner) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r ? inner : Color(0, 0, 0, 0); };
}

std::vector<Shape> shapes() {
  const Color white{1, 1, 1, 1};
  std::vector<Shape> list;
  list.push_back({"RoundedRect", 96, 96, Vec4(32), [](float x, float y) {
                    return roundedBoxDistance(x, y, 96, 96, 32) <= 0 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
                  }});
  // The distance is negative inside, so this keeps a band 6 pixels wide just within the edge.
  list.push_back({"RoundedRectOutline", 96, 96, Vec4(32), [](float x, float y) {
                    const float d = roundedBoxDistance(x, y, 96, 96, 32);
                    return d <= 0 && d > -6 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
                  }});
  list.push_back({"ButtonGreen", 96, 96, Vec4(32), buttonFace({0.30f, 0.78f, 0.35f, 1})});
  list.push_back({"ButtonGrey", 96, 96, Vec4(32), buttonFace({0.55f, 0.57f, 0.60f, 1})});
  list.push_back({"ButtonOrange", 96, 96, Vec4(32), buttonFace({0.98f, 0.60f, 0.15f, 1})});
  list.push_back({"ButtonBlue", 96, 96, Vec4(32), buttonFace({0.22f, 0.52f, 0.92f, 1})});
  list.push_back({"ButtonRed", 96, 96, Vec4(32), buttonFace({0.90f, 0.26f, 0.24f, 1})});
  list.push_back({"Circle", 64, 64, Vec4(0), disc(32, 32, 31, white)});
  list.push_back({"Ring", 128, 128, Vec4(0), [](float x, float y) {
                    const float d = std::hypot(x - 64, y - 64);
                    if (d > 63) return Color(0, 0, 0, 0);
                    return d > 56 ? Color(1, 1, 1, 0.9f) : Color(1, 1, 1, 0.22f);
                  }});
  list.push_back({"Knob", 64, 64, Vec4(0), [](float x, float y) {
                    const float d = std::hypot(x - 32, y - 32);
                    if (d > 31) return Color(0, 0, 0, 0);
                    return d > 27 ? Color(0.82f, 0.84f, 0.88f, 1) : Color(1, 1, 1, 1);
                  }});
  // The tests run from the rim inward and the first match wins: rim beyond 26, a thin ring between
  // 20 and 23, then the face.
  list.push_back({"Coin", 64, 64, Vec4(0), [](float x, float y) {
                    const float d = std::hypot(x - 32, y - 32);
                    if (d > 31) return Color(0, 0, 0, 0);
                    if (d > 26) return Color(0.86f, 0.56f, 0.08f, 1);
                    if (d > 20 && d < 23) return Color(0.93f, 0.68f, 0.12f, 1);
                    // A light spot toward the top left reads as a shiny coin.
                    return std::hypot(x - 24, y - 22) < 6 ? Color(1, 0.95f, 0.6f, 1)
                                                          : Color(1, 0.80f, 0.20f, 1);
                  }});
  // Inside is where (u² + v² - 1)³ - u²v³ is at most 0. v is flipped to point up, since the grid's
  // y runs down; the point (32, 36) gives -1 and is inside.
  list.push_back({"Heart", 64, 64, Vec4(0), [](float x, float y) {
                    const float u = (x - 32) / 24.0f, v = (36 - y) / 24.0f;
                    const float a = u * u + v * v - 1;
                    return a * a * a - u * u * v * v * v <= 0 ? Color(0.92f, 0.20f, 0.25f, 1)
                                                              : Color(0, 0, 0, 0);
                  }});
  list.push_back({"Bolt", 64, 64, Vec4(0), [](float x, float y) {
                    static const std::vector<Vec2> bolt{{38, 2},  {12, 36}, {29, 36}, {22, 62},
                                                        {52, 24}, {34, 24}, {44, 2}};
                    return insidePolygon({x, y}, bolt) ? Color(1, 0.85f, 0.15f, 1) : Color(0, 0, 0, 0);
                  }});
  list.push_back({"Cross", 64, 64, Vec4(0), [](float x, float y) {
                    const float d = std::min(segmentDistance({x, y}, {14, 14}, {50, 50}),
                                             segmentDistance({x, y}, {50, 14}, {14, 50}));
                    return d <= 6 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
                  }});
  // Both strokes contain (26, 50), and their round ends merge there into a smooth joint.
  list.push_back({"Check", 64, 64, Vec4(0), [](float x, float y) {
                    const float d = std::min(segmentDistance({x, y}, {10, 34}, {26, 50}),
                                             segmentDistance({x, y}, {26, 50}, {54, 16}));
                    return d <= 6 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
                  }});
  return list;
}

struct Library {
  std::shared_ptr<gfx::Texture> texture;
  std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> sprites;
};

// Each pixel averages 4 x 4 samples, weighting colour by coverage, for smooth edges.
void paint(std::vector<std::uint8_t>& px, int atlasWidth, int ox, int oy, const Shape& s) {
  constexpr int kSamples = 4;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of the sub-cells: 0.125, 0.375, 0.625 and 0.875 into the
          // pixel.
          const Color c = s.paint(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                  static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
          // Outside a shape the painters return black with alpha 0; without the weight that black
          // would darken the edges.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      const size_t i =
          (static_cast<size_t>(oy + y) * static_cast<size_t>(atlasWidth) + static_cast<size_t>(ox + x)) * 4;
      auto byte = [](float v) {
        // The clamp matters for the buttons, whose lightened colours can pass 1: 0.98 * 1.08 is
        // about 1.06.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      // With 8 of 16 samples opaque white, r / a is 8 / 8 and gives 255, while alpha is 8 / 16 and
      // gives 128. A pixel without coverage becomes transparent white, like the atlas background.
      px[i] = byte(a > 0 ? r / a : 1);
      px[i + 1] = byte(a > 0 ? g / a : 1);
      px[i + 2] = byte(a > 0 ? b / a : 1);
      px[i + 3] = byte(a / (kSamples * kSamples));
    }
}

const Library& library() {
  // A local static is built once even when several threads make the first call together.
  static const Library lib = [] {
    constexpr int kWidth = 512, kHeight = 512, kGap = 2;
    std::vector<Shape> list = shapes();
    std::vector<std::uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;  // transparent white
    struct Placed {
      size_t shape;
      int x, y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, shelf = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      // Starts a new row when the shape and its gap no longer fit. Five shapes of 96 take x 2 to
      // 394, so the sixth goes to x 2, y 2 + 96 + 2 = 100. Only the width is tested: the rows must
      // end above kHeight, and the last one now ends at 294.
      if (x + list[i].width + kGap > kWidth) {
        x = kGap;
        y += shelf + kGap;
        shelf = 0;
      }
      placed.push_back({i, x, y});
      x += list[i].width + kGap;
      shelf = std::max(shelf, list[i].height);
    }
    // The pixels are painted when first needed (a run that draws nothing never does).
    // The shapes cover separate pixels, so painters share them out (the pixels are the same
    // in any order): painting them is some 35 ms of one core.
    auto paintAll = [list, placed](std::vector<std::uint8_t>& pixels) {
      // Each painter takes every step-th shape: with four painters, the first gets 0, 4, 8 and 12.
      // No shape is painted twice.
      auto paintEvery = [&](size_t first, size_t step) {
        for (size_t i = first; i < placed.size(); i += step)
          paint(pixels, kWidth, placed[i].x, placed[i].y, list[placed[i].shape]);
      };
#ifdef __EMSCRIPTEN__
      paintEvery(0, 1);  // a page without cross-origin isolation has no threads
#else
      // hardware_concurrency may return 0 when the count is unknown; the clamp still leaves one
      // painter.
      const size_t painters = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
      std::vector<std::thread> helpers;
      for (size_t t = 1; t < painters; ++t) helpers.emplace_back(paintEvery, t, painters);
      // The calling thread does share 0 itself, so a single painter starts no thread.
      paintEvery(0, painters);
      // The helpers hold references to pixels and to this job's captures, so they must end before
      // it returns.
      for (std::thread& h : helpers) h.join();
#endif
    };
    Library l;
    l.texture = std::make_shared<gfx::Texture>(kWidth, kHeight, std::move(px));
    l.texture->paintOnFirstUse(std::move(paintAll));
    l.texture->repeat = false;
    l.texture->setPath("sprite:atlas");
    for (const Placed& p : placed) {
      const Shape& s = list[p.shape];
      auto sprite = Sprite::region(l.texture,
                                   {static_cast<float>(p.x), static_cast<float>(p.y),
                                    static_cast<float>(s.width), static_cast<float>(s.height)},
                                   s.border);
      sprite->setPath(std::string("sprite:") + s.name);
      l.sprites.emplace_back(s.name, std::move(sprite));
    }
    return l;
  }();
  return lib;
}

}  // namespace

std::shared_ptr<Sprite> SpriteLibrary::find(std::string_view name) {
  // Callers get the library's own shared sprite, so a change to its fields shows wherever that
  // sprite is used.
  for (const auto& [n, s] : library().sprites)
    if (n == name) return s;
  return nullptr;
}

std::string SpriteLibrary::names() {
  std::string out;
  for (const auto& [n, s] : library().sprites) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::shared_ptr<gfx::Texture> SpriteLibrary::texture() { return library().texture; }

// The pixels are requested only for the effect of having them painted now, not at first use.
void SpriteLibrary::prepare() { (void)library().texture->pixels(); }

}  // namespace engine::ui
