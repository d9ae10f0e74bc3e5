#pragma once
// A test fixture over the shipped content: an engine with the game's types and services,
// a level loaded into the game scene, frames at 30 per second and a finger on the screen
// through the input a window's touches take.
#include <gtest/gtest.h>

#include <string>

#include "apps/oreisles/common/Commands.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"

struct GameContentFixture : ::testing::Test {
  engine::Engine e;
  // Every test starts from an empty store: a pay-in or purchase made by an earlier test in
  // the same process (the node run holds them all in one) must not build a station here.
  void SetUp() override {
    engine::prefs().clear();
    ore::registerAllTypes();
    ore::installServices(e, false);
    std::string err;
    ASSERT_TRUE(engine::content::installContent(e, ORE_CONTENT_DIR, err)) << err;
  }
  void TearDown() override { engine::prefs().clear(); }
  void loadLevel(int level) {
    engine::prefs().setInt("LEVEL", level);
    std::string err;
    ASSERT_TRUE(e.loadSceneNow(1, err)) << err;
    e.frame(1.0 / 60);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0 / 30);
  }
  void touch(engine::Vec2 at, bool down) {
    engine::Pointer p;
    p.id = 1;
    p.position = at;
    p.down = down;
    e.input().setPointer(p);
  }
};
