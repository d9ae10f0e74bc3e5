// Pictures of the shipped game as `oreisles screenshot` takes them: on level 1 and level 9
// the HUD bars, the island and the miner are where a player expects them; on every level
// the lit ground keeps its shading (no pixel of it clipped to white or to a full channel),
// and while the arrival boat comes in the start line shows, white on its dark border.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/Process.h"

using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;

namespace {

struct Rgb {
  int r, g, b;
};

struct Picture {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Picture() {
    if (px) stbi_image_free(px);
  }
  Rgb at(int x, int y) const {
    const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // True when some pixel of the box passes `test`.
  template <class F>
  bool any(int x0, int y0, int x1, int y1, F test) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(at(x, y))) return true;
    return false;
  }
};

// The level `seconds` after it loads; at 5 s the arrival is over and the miner stands on the
// island just past the start line.
bool shoot(int level, Picture& pic, std::string& why, const char* seconds = "5") {
  const std::string out = ::testing::TempDir() + "/oreisles-level" + std::to_string(level) + "-" +
                          std::to_string(::getpid()) + ".png";
  const auto r = runProcess({oreislesBinary(), "screenshot", "1", "--content", projectRoot() + "/content",
                             "--seconds", seconds, "--set-prefs", "LEVEL=" + std::to_string(level), "--out",
                             out, "--size", "540x960"});
  if (r.exitCode != 0) {
    why = r.err;
    return false;
  }
  int n = 0;
  pic.px = stbi_load(out.c_str(), &pic.w, &pic.h, &n, 4);
  std::filesystem::remove(out);
  return pic.px != nullptr;
}

TEST(LevelRender, HudIslandAndMinerOnLevels1And9) {
  struct Case {
    int level;
    bool (*ground)(Rgb);
  } cases[] = {
      {1, [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 60; }},  // green grass
      {9, [](Rgb c) { return c.r > c.g + 40 && c.g > c.b + 10; }},  // red-brown clay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Picture pic;
    std::string why;
    if (!shoot(c.level, pic, why)) {
      if (why.find("no GL available") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << why;
    }
    ASSERT_EQ(pic.w, 540);
    ASSERT_EQ(pic.h, 960);
    // HUD, top left: the health bar is red, the energy bar blue, both full at the start.
    const Rgb health = pic.at(150, 122), energy = pic.at(150, 155);
    EXPECT_GT(health.r, health.g + 80);
    EXPECT_GT(energy.b, energy.r + 80);
    // Top right: the coin counter's yellow coin.
    EXPECT_TRUE(pic.any(365, 30, 400, 60, [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 90; }));
    // The island fills the middle of the screen in the level's ground colour.
    EXPECT_TRUE(c.ground(pic.at(200, 560)))
        << pic.at(200, 560).r << "," << pic.at(200, 560).g << "," << pic.at(200, 560).b;
    // The miner stands in the middle of the lower third, at the start line, with the field
    // ahead above it: blue shirt, yellow helmet.
    EXPECT_TRUE(pic.any(245, 570, 300, 650, [](Rgb p) { return p.b > p.r + 60 && p.b > 150; }));
    EXPECT_TRUE(pic.any(245, 560, 300, 620, [](Rgb p) { return p.r > 200 && p.g > 170 && p.b < 90; }));
  }
}

TEST(LevelRender, NoLevelsGroundClips) {
  for (int level = 1; level <= 16; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Picture pic;
    std::string why;
    if (!shoot(level, pic, why)) {
      if (why.find("no GL available") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << why;
    }
    // Sun-lit level ground left of the miner, below the pads.
    int clipped = 0;
    Rgb brightest{0, 0, 0};
    for (int y = 540; y < 620; ++y)
      for (int x = 130; x < 230; ++x) {
        const Rgb p = pic.at(x, y);
        if (std::max({p.r, p.g, p.b}) >= 250) ++clipped;
        if (p.r + p.g + p.b > brightest.r + brightest.g + brightest.b) brightest = p;
      }
    EXPECT_EQ(clipped, 0) << "brightest " << brightest.r << "," << brightest.g << "," << brightest.b;
  }
}

// The line the miner lands on shows while the boat brings the miner in (landing inside its
// trigger starts the run and takes it away): 2 s after the load, the boat still sailing, its
// white bar and dark border stand out on every island's ground, palest to darkest.
TEST(LevelRender, TheStartLineShowsDuringTheArrival) {
  for (int level = 1; level <= 16; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Picture pic;
    std::string why;
    if (!shoot(level, pic, why, "2")) {
      if (why.find("no GL available") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << why;
    }
    // Rows counted from the top of the picture; the line lies across the lower middle.
    int white = 0, dark = 0;
    for (int y = 555; y < 600; ++y)
      for (int x = 150; x < 390; ++x) {
        const Rgb p = pic.at(x, y);
        if (std::min({p.r, p.g, p.b}) >= 235) ++white;
        if (p.r + p.g + p.b <= 400) ++dark;  // the border, under the level's fog
      }
    EXPECT_GT(white, 1500) << "white pixels of the line";
    EXPECT_GT(dark, 300) << "dark pixels of its border";
  }
}

}  // namespace
