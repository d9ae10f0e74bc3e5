// The render service without GL: headless statistics, the statistics panel, the overlay's life.
#include "engine/gfx/RenderService.h"

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/DebugLines.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/StatsOverlay.h"

namespace engine::gfx {
namespace {

// Gives each test a camera at z = -5 and two cubes at x = -1 and x = 1. Both cubes load the same
// mesh and set no material of their own, which lets the renderer put them in one batch.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGfxTypes();
    // The overlay is reached through a static accessor, not through this engine, so commands left
    // by an earlier test could otherwise be counted here.
    Overlay::current().clear();
    Object& cam = e.activeScene().createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -5});
    cam.addComponent<Camera>();
    std::string error;
    for (float x : {-1.0f, 1.0f}) {
      Object& o = e.activeScene().createObject();
      o.transform().setPosition({x, 0, 0});
      o.addComponent<MeshFilter>().mesh = Assets::load<Mesh>("primitive:cube", error);
      o.addComponent<MeshRenderer>();
    }
  }
  Engine e;
  // Must stay declared after the engine, because its initialiser calls into it; the service
  // therefore exists before SetUp fills the scene.
  RenderService& render = e.addService<RenderService>();
};

TEST_F(Headless, PreparesFramesForStatisticsOnlyWhenAsked) {
  e.frame(1.0 / 60);
  EXPECT_EQ(render.stats().batches, 0) << "no GPU and no statistics wanted: nothing prepared";
  render.setPrepareHeadless(true);
  e.frame(1.0 / 60);
  EXPECT_EQ(render.stats().batches, 1);
  EXPECT_EQ(render.stats().instances, 2);
  // Two cubes of 12 triangles each, drawn as two instances of one batch.
  EXPECT_EQ(render.stats().triangles, 24);
  EXPECT_EQ(render.stats().drawCalls, 1);
  EXPECT_GE(render.stats().prepareMs, 0);
  render.setEnabled(false);
  e.frame(1.0 / 60);
  EXPECT_TRUE(render.readPixels().empty());
}

TEST_F(Headless, StatisticsPanelGoesOnTopOfTheOverlayAndCounts) {
  render.setPrepareHeadless(true);
  render.setStatsOverlay(true);
  e.frame(1.0 / 60);
  const Overlay& overlay = Overlay::current();
  // Stops the test on an empty overlay, since back() below needs at least one command.
  ASSERT_FALSE(overlay.commands().empty()) << "the frame's overlay lives until the next frame starts";
  EXPECT_GT(overlay.sortedCommands().back().layer, 1000000) << "above every UI layer";
  // One draw for the cubes' batch plus one for each overlay command.
  EXPECT_EQ(render.stats().drawCalls, 1 + static_cast<int>(overlay.commands().size()));
  const std::string text = formatStats(render.stats(), 16.7);
  EXPECT_NE(text.find("draw calls"), std::string::npos);
  EXPECT_NE(text.find("triangles 24"), std::string::npos);
  render.setStatsOverlay(false);
  e.frame(1.0 / 60);
  EXPECT_TRUE(Overlay::current().commands().empty()) << "emptied when the next frame started";
}

TEST_F(Headless, DebugLinesShowOnlyInTheDevelopmentOverlay) {
  render.setPrepareHeadless(true);
  DebugLines::current().clear();
  DebugLines::current().drawLine({-1, 0, 0}, {1, 0, 0}, Color(1, 0, 0, 1), 10);
  DebugLines::current().drawLine({0, 0, -9}, {1, 0, -9}, Color(0, 1, 0, 1), 10);  // behind the camera
  // Counts line quads, not commands: a quad is two triangles, so 6 indices. Two lines merged into
  // one command of 12 indices still count as 2.
  auto debugCommands = [] {
    int n = 0;
    for (const auto& c : Overlay::current().commands())
      n += c.layer == 999999 ? static_cast<int>(c.indexCount / 6) : 0;
    return n;
  };
  e.frame(1.0 / 60);
  EXPECT_EQ(debugCommands(), 0);
  render.setStatsOverlay(true);
  e.frame(1.0 / 60);
  // Two lines are queued, but the one behind the camera yields no quad.
  EXPECT_EQ(debugCommands(), 1);
  // The band runs across the middle of the picture, left to right.
  const auto& v = Overlay::current().vertices();
  // The limits start inverted so that the first vertex replaces both; if no command matched, minX
  // would stay at 1e9 and the check below would fail.
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& c : Overlay::current().commands())
    if (c.layer == 999999)
      for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        // A command holds a range of the overlay's shared index list, and those indices pick the
        // vertices.
        minX = std::min(minX, v[Overlay::current().indices()[i]].position.x);
        maxX = std::max(maxX, v[Overlay::current().indices()[i]].position.x);
      }
  EXPECT_LT(minX, 540 / 2.0f);
  EXPECT_GT(maxX, 540 / 2.0f);
  // The lines outlast a frame, as the second frame above shows, so they are removed before another
  // test runs.
  DebugLines::current().clear();
}

}  // namespace
}  // namespace engine::gfx
