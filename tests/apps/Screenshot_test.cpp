// oreisles screenshot and play --headless as a user runs them.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "support/Process.h"

using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;

namespace {

std::string fixture() { return projectRoot() + "/tests/fixtures/render"; }

TEST(ScreenshotCommand, WritesThePictureOfTheScene) {
  const std::string out = ::testing::TempDir() + "/oreisles-shot-" + std::to_string(::getpid()) + ".png";
  // The scene index 0 is looked up in the render fixtures, not in the shipped content.
  const auto r = runProcess({oreislesBinary(), "screenshot", "0", "--content", fixture(), "--seconds", "0.5",
                             "--out", out, "--size", "90x160"});
  // Has to come before the status assertion, or a machine without GL would fail instead of skip.
  // Both the status and the message must fit, so other failures with status 1 are still reported.
  if (r.exitCode == 1 && r.err.find("no GL available") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("draw calls"), std::string::npos) << r.out;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, so four bytes per pixel can be read; `n`
  // receives the file's own channel count.
  unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  // The top left is far sea, faded almost into the fog colour (158, 209, 242).
  EXPECT_NEAR(px[0], 158, 8);
  // Green may lie between 201 and 217, which leaves room for small differences between renderers.
  EXPECT_NEAR(px[1], 209, 8);
  EXPECT_NEAR(px[2], 242, 8);
  // stb_image fills in 255 when a file has no alpha, so this holds for an opaque picture stored
  // either way.
  EXPECT_EQ(px[3], 255);
  stbi_image_free(px);
  std::filesystem::remove(out);
}

// Status 1 stands for a failed render, 2 for a bad option value and 3 for a scene that cannot be
// loaded. LEVEL is refused without a value, with a word, and with a number too large for 32 bits.
TEST(ScreenshotCommand, FailsWithOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit;
    const char* line;
  } cases[] = {
      {{"0"}, {"ORE_HEADLESS_GL=none"}, 1, "error: screenshot: no GL available"},
      {{"scenes/none.json"}, {}, 3, "error: "},
      {{"0", "--size", "90000x16"}, {}, 1, "error: screenshot: render target 90000x16 exceeds"},
      {{"0", "--set-prefs", "LEVEL"}, {}, 2, "error: --set-prefs: expected KEY=VALUE"},
      {{"0", "--set-prefs", "LEVEL=nine"}, {}, 2, "error: --set-prefs: expected KEY=VALUE"},
      {{"0", "--set-prefs", "LEVEL=99999999999"}, {}, 2, "error: --set-prefs: expected KEY=VALUE"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {oreislesBinary(), "screenshot", "--content",
                                     fixture(),        "--out",      "/tmp/never.png"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv, c.env);
    // Without GL, a case may stop at that message before reaching its own error, so it is passed
    // over. The case that sets the environment expects exactly this message and is still checked.
    if (c.env.empty() && r.err.find("no GL available") != std::string::npos) continue;
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    // One newline in all means a single line, with no usage text or second message after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(PlayCommand, HeadlessRunPrintsFrameStatistics) {
  const auto r = runProcess(
      {oreislesBinary(), "play", "--headless", "--stats", "--seconds", "2", "--content", fixture()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One line a second; the demo scene makes 10 batches and has no overlay.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  EXPECT_NE(r.out.find("draw calls 10  triangles 2920  batches 10"), std::string::npos) << r.out;
  // Only the label is checked, since the measured time changes from run to run.
  EXPECT_NE(r.out.find("prepare "), std::string::npos) << r.out;
}

TEST(PlayCommand, StartsAtTheBootSceneAndReachesTheGame) {
  // The process id gives each run its own data folder, so saved progress from elsewhere cannot
  // change which level starts.
  const std::string data = ::testing::TempDir() + "/oreisles-play-" + std::to_string(::getpid());
  const auto r = runProcess({oreislesBinary(), "play", "--headless", "--seconds", "0.5", "--content",
                             projectRoot() + "/content", "--data-dir", data});
  // Removed before the assertion, so a failed run leaves no folder behind either.
  std::filesystem::remove_all(data);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The game scene's manager reports the level start once the boot scene has handed over.
  EXPECT_NE(r.err.find("PellwickIntegration: level 1 started"), std::string::npos) << r.err;
  // Nobody plays a headless run without the bot, and it says so.
  EXPECT_NE(r.err.find("headless without --autoplay: nobody plays; the game runs for 0.5 s"),
            std::string::npos)
      << r.err;
}

}  // namespace
