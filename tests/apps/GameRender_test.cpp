// Screenshots of the game's first and ninth level, as `oreisles screenshot` renders them
// (EGL surfaceless or the X server of Xvfb): the HUD, the island and the player are where
// they should be. Skips without GL, like the other render tests.
#include "support/Process.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

using testing_support::oreislesBinary;
using testing_support::runProcess;

namespace {

constexpr int kWidth = 270, kHeight = 480;

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  Picture(unsigned char* px, int w, int h) : px_(px, stbi_image_free), w_(w), h_(h) {}
  // (x, y) from the top left, as image viewers show it.
  Rgb at(int x, int y) const {
    const unsigned char* p = px_.get() + (static_cast<size_t>(y) * w_ + x) * 4;
    return {p[0], p[1], p[2]};
  }
  template <class Pred>
  int count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  std::unique_ptr<unsigned char, void (*)(void*)> px_;
  int w_, h_;
};

bool near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}
bool sea(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 15; }
bool helmet(Rgb c) { return c.r > 200 && c.g > 170 && c.b < 90; }

class GameRender : public ::testing::TestWithParam<int> {};

TEST_P(GameRender, HudIslandAndPlayerAreInPlace) {
  const int level = GetParam();
  const std::string out = ::testing::TempDir() + "/oreisles-level" + std::to_string(level) + "-" +
                          std::to_string(::getpid()) + ".png";
  // 9 s: the arrival boat has put the player on the island, in front of the start line.
  const auto r = runProcess({oreislesBinary(), "screenshot", "0", "--seconds", "9", "--out", out, "--size",
                             std::to_string(kWidth) + "x" + std::to_string(kHeight), "--set-prefs",
                             "LEVEL=" + std::to_string(level)});
  if (r.exitCode == 1 && r.err.find("no GL available") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  const Picture pic(px, w, h);

  // HUD, top left: the health bar is red and the energy bar blue, whatever the level.
  // (Most of each box: the bars' rounded ends and the icons beside them may reach in.)
  EXPECT_GE(pic.count(25, 66, 40, 72, [](Rgb c) { return near(c, {232, 74, 74}, 30); }), 100);
  EXPECT_GE(pic.count(25, 88, 40, 94, [](Rgb c) { return near(c, {58, 184, 255}, 30); }), 100);
  // The coin counter's dark box is top right, not the bar colours.
  EXPECT_EQ(pic.count(200, 10, 250, 30, [](Rgb c) { return near(c, {232, 74, 74}, 30); }), 0);
  // The restart button sits in the bottom left corner.
  EXPECT_GT(pic.count(10, 448, 34, 466, [](Rgb c) { return c.b > 180 && c.r < 120; }), 200);

  // The island runs up the middle of the screen, the sea lies beside and below it.
  EXPECT_EQ(pic.count(120, 120, 150, 180, sea), 0);
  EXPECT_EQ(pic.count(130, 230, 140, 260, sea), 0);
  EXPECT_TRUE(sea(pic.at(10, 400))) << pic.at(10, 400).r << "," << pic.at(10, 400).g << "," << pic.at(10, 400).b;
  EXPECT_TRUE(sea(pic.at(260, 300)));

  // The player stands at the start line, half way across: its yellow helmet is in the
  // middle, a little above the centre of the screen, and nowhere else near it.
  EXPECT_GT(pic.count(125, 192, 145, 210, helmet), 15);
  EXPECT_EQ(pic.count(60, 192, 110, 210, helmet), 0);
  EXPECT_EQ(pic.count(160, 192, 200, 210, helmet), 0);
  std::filesystem::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameRender, ::testing::Values(1, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
