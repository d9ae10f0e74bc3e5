/*
 * Checks how the atlas takes in source textures and maps their coordinates to its own. Each test
 * asks for a place, applies it to source coordinates and, where pixels matter, reads the atlas's
 * pixels in memory, so nothing has to be drawn. Every test builds its own atlas and shares no
 * state with the others.
 */
#include "engine/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/Texture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A 2 x 2 texture: red, green / blue, white.
std::shared_ptr<gfx::Texture> quadrants(bool repeat) {
  auto t = std::make_shared<gfx::Texture>(
      2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  t->repeat = repeat;
  return t;
}

// The atlas pixel (RGBA packed) at a texture coordinate.
std::uint32_t pixelAt(const UiAtlas& atlas, Vec2 uv) {
  // The cast truncates to the texel containing the point, so coordinates must lie in 0 to just
  // under 1.
  const int x = static_cast<int>(uv.x * UiAtlas::kWidth), y = static_cast<int>(uv.y * UiAtlas::kHeight);
  const std::uint8_t* p = &atlas.texture().pixels()[(static_cast<size_t>(y) * UiAtlas::kWidth + x) * 4];
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

TEST(UiAtlas, CopiesSourcesWithAGutterInTheirWrapModeAndMapsTheirCoordinates) {
  UiAtlas atlas;
  const float texel = 1.0f / UiAtlas::kWidth;
  struct Case {
    bool repeat;
    std::uint32_t leftOfRed;  // the gutter texel left of the top-left texel
  };
  // Clamping repeats red in the gutter; repeating wraps round to green, the other end of the same
  // row.
  for (const Case& c : {Case{false, 0xff0000ffu}, Case{true, 0x00ff00ffu}}) {
    auto t = quadrants(c.repeat);
    const AtlasPlace p = atlas.place(t.get(), true);
    ASSERT_EQ(p.texture, &atlas.texture());
    EXPECT_NEAR(p.scale.x, 2 * texel, 1e-9f);
    // A quarter and three quarters of a two-texel source are texel centres, away from rounding at
    // the edges.
    const Vec2 red = p.apply({0.25f, 0.25f}), white = p.apply({0.75f, 0.75f});
    EXPECT_EQ(pixelAt(atlas, red), 0xff0000ffu);
    EXPECT_EQ(pixelAt(atlas, white), 0xffffffffu);
    EXPECT_EQ(pixelAt(atlas, red - Vec2(texel, 0)), c.leftOfRed) << "repeat " << c.repeat;
  }
}

TEST(UiAtlas, PlainTrianglesSampleWhiteAndChangedPixelsAreCopiedAgain) {
  UiAtlas atlas;
  const AtlasPlace white = atlas.place(nullptr, true);
  EXPECT_EQ(white.texture, &atlas.texture());
  // A zero scale sends every coordinate to one white point, so untextured triangles can draw from
  // the atlas too.
  EXPECT_EQ(white.scale, Vec2(0));
  EXPECT_EQ(pixelAt(atlas, white.apply({0.3f, 0.9f})), 0xffffffffu);

  auto t = quadrants(false);
  const Vec2 red = atlas.place(t.get(), true).apply({0.25f, 0.25f});
  // Byte 1 is the first texel's green channel; the copy in the atlas is checked after the next
  // place call.
  t->editPixels()[1] = 255;  // red becomes yellow
  EXPECT_EQ(atlas.place(t.get(), true).apply({0.25f, 0.25f}), red) << "the same place";
  EXPECT_EQ(pixelAt(atlas, red), 0xffff00ffu);
}

TEST(UiAtlas, SourcesItCannotStandInForDrawFromTheirOwnTexture) {
  UiAtlas atlas;
  auto nearest = quadrants(false);
  nearest->linear = false;
  auto tiled = quadrants(true);
  auto huge = gfx::Texture::solid(4, UiAtlas::kHeight + 1, 0xffffffffu);
  struct Case {
    const gfx::Texture* source;
    bool uvsInside;
  };
  // The three reasons to refuse: nearest filtering, a repeating source with coordinates outside 0
  // to 1, and a source one texel taller than the atlas.
  for (const Case& c : {Case{nearest.get(), true}, Case{tiled.get(), false}, Case{huge.get(), true}}) {
    const AtlasPlace p = atlas.place(c.source, c.uvsInside);
    EXPECT_EQ(p.texture, c.source);
    // The mapping must be the identity, even for a coordinate beyond 1.
    EXPECT_EQ(p.apply({0.5f, 2.0f}), Vec2(0.5f, 2.0f));
  }
}
