// Where the shops and build spots stand on the shipped islands: beside the walking lanes, so
// that a walk between the field and the crate or a pad opens no panel and pays into no spot;
// low enough that the far camera framing returns at the first step after a panel closes;
// and a build spot takes coins exactly where its disc is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UiSystem.h"
#include "src/core/Progress.h"
#include "src/mining/ContainerResource.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/CameraControl.h"
#include "tests/src/content/GameContentFixture.h"

using namespace engine;

namespace {

constexpr int kLevels = 16;
constexpr float kCapsule = 0.45f;   // the miner's capsule radius
constexpr float kFarFramingZ = 15;  // the camera's far framing holds at z <= 15

// A collider's footprint on the ground, x and z.
struct Footprint {
  std::string name;
  Vec2 lo, hi;
  Vec2 centre() const { return (lo + hi) * 0.5f; }
};

Footprint footprint(const Object& o) {
  const auto* c = o.getComponent<Collider>();
  const Bounds b = c ? c->bounds() : Bounds{o.transform().position(), o.transform().position()};
  return {o.name(), {b.min.x, b.min.z}, {b.max.x, b.max.z}};
}

// Whether a segment comes within `r` of a box (the box grown by r, corners squared off: a
// little stricter than the capsule, never looser).
bool passes(Vec2 a, Vec2 b, const Footprint& box, float r) {
  const Vec2 lo = box.lo - Vec2(r), hi = box.hi + Vec2(r);
  float t0 = 0, t1 = 1;
  const Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
      continue;
    }
    float u0 = (lo[axis] - a[axis]) / d[axis], u1 = (hi[axis] - a[axis]) / d[axis];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

struct Layout : GameContentFixture {
  // A finger held on the joystick and dragged by `drag` pixels for `n` frames, then lifted.
  void walk(Vec2 drag, int n) {
    const Vec2 finger{270, 250};
    touch(finger, true);
    frames(1);
    touch(finger + drag, true);
    frames(n);
    touch(finger + drag, false);
    frames(1);
  }
  // Puts the miner ashore and starts the run, as the landing does.
  Object* ashore() {
    frames(150);
    Object* player = e.findWithTag("Player");
    if (Object* start = e.findWithTag("CharacterStart"); start && player) {
      player->transform().setPosition(start->transform().position());
      frames(2);
    }
    return player;
  }
  std::vector<Footprint> shopsAndSpots() const {
    std::vector<Footprint> out;
    if (auto* z = e.findFirstActive<game::UpgradeResources>()) out.push_back(footprint(z->object()));
    if (auto* z = e.findFirstActive<game::UpgradeGun>()) out.push_back(footprint(z->object()));
    for (const char* tag : {"BuildUpgrade", "BuildHealth"})
      if (Object* spot = e.findWithTag(tag)) out.push_back(footprint(*spot));
    return out;
  }
};

// A player walks straight: from the start line to any deposit, and from any deposit to any
// point of the crate's area or a pad where the miner fits. None of those walks may touch a
// shop's or a build spot's trigger.
TEST_F(Layout, NoStraightWalkBetweenTheFieldAndTheCrateOrAPadCrossesAShopOrASpot) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    const std::vector<Footprint> avoid = shopsAndSpots();
    ASSERT_EQ(avoid.size(), 4u);
    std::vector<Footprint> pads;
    for (const char* tag : {"Empty", "Health", "Energy"}) {
      Object* pad = e.findWithTag(tag);
      ASSERT_NE(pad, nullptr) << tag;
      pads.push_back(footprint(*pad));
    }
    std::vector<Vec2> field;
    for (auto* d : e.findAllActive<game::ContainerResource>()) {
      const Vec3 p = d->object().transform().position();
      field.emplace_back(p.x, p.z);
    }
    ASSERT_GE(field.size(), 10u);
    const Vec2 drop{0, 1.2f};
    for (const Vec2& deposit : field) {
      for (const Footprint& spot : avoid)
        EXPECT_FALSE(passes(drop, deposit, spot, kCapsule))
            << "start to the deposit at " << deposit.x << ", " << deposit.y << " crosses " << spot.name;
      for (const Footprint& pad : pads) {
        const Vec2 lo = pad.lo + Vec2(kCapsule), hi = pad.hi - Vec2(kCapsule);
        const Vec2 ends[] = {pad.centre(), lo, hi, {lo.x, hi.y}, {hi.x, lo.y}};
        for (const Vec2& end : ends)
          for (const Footprint& spot : avoid)
            EXPECT_FALSE(passes(deposit, end, spot, kCapsule))
                << pad.name << " (" << end.x << ", " << end.y << ") to the deposit at " << deposit.x << ", "
                << deposit.y << " crosses " << spot.name;
      }
    }
  }
}

// A panel that opens with the miner beyond the far framing's line would keep the close-up
// for the whole trip. Entered from each side in turn, every shop opens its panel with the
// miner at z <= 15; closed with a tap on its close button, a walk of ten metres north ends in
// the far framing, at once and after a walk north. While the panel is open the joystick
// hides (its ring would show through the panel).
TEST_F(Layout, EveryShopEnteredFromAnySideGivesTheFarFramingBackAfterItsPanelCloses) {
  struct Side {
    const char* name;
    Vec2 out;  // unit direction from the shop's centre to where the walk in starts
  };
  const Side sides[] = {{"south", {0, -1}}, {"north", {0, 1}}, {"west", {-1, 0}}, {"east", {1, 0}}};
  for (int level = 1; level <= kLevels; ++level) {
    loadLevel(level);
    Object* player = ashore();
    auto* camera = e.findFirstActive<game::CameraControl>();
    auto* ui = e.service<ui::UiSystem>();
    Object* stick = e.find("Joystick");
    ASSERT_TRUE(player && camera && ui && stick);
    std::vector<Object*> shops;
    if (auto* z = e.findFirstActive<game::UpgradeResources>()) shops.push_back(&z->object());
    if (auto* z = e.findFirstActive<game::UpgradeGun>()) shops.push_back(&z->object());
    ASSERT_EQ(shops.size(), 2u);
    for (Object* shop : shops) {
      const Footprint f = footprint(*shop);
      for (const Side& side : sides) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + shop->name() + " from the " + side.name);
        const Vec2 half = (f.hi - f.lo) * 0.5f;
        const Vec2 from = f.centre() + side.out * (std::abs(side.out.x) * half.x +
                                                   std::abs(side.out.y) * half.y + kCapsule + 0.3f);
        player->transform().setPosition({from.x, 0, from.y});
        frames(2);
        ASSERT_FALSE(camera->moveUpgrade);
        // In, toward the centre, until the panel opens.
        const Vec2 in = -side.out * 150.0f;
        const Vec2 finger{270, 250};
        touch(finger, true);
        frames(1);
        touch(finger + in, true);
        float openedAtZ = 1e9f;
        for (int i = 0; i < 90 && !camera->moveUpgrade; ++i) {
          frames(1);
          if (camera->moveUpgrade) openedAtZ = player->transform().position().z;
        }
        touch(finger + in, false);
        frames(1);
        ASSERT_TRUE(camera->moveUpgrade) << "no panel opened";
        EXPECT_LE(openedAtZ, kFarFramingZ);
        EXPECT_FALSE(stick->activeSelf()) << "the joystick shows through the panel";
        Object* close = e.find("CloseBtn");
        ASSERT_NE(close, nullptr);
        const auto rect = ui->screenRect(*close);
        ASSERT_TRUE(rect);
        touch(rect->center(), true);
        frames(1);
        touch(rect->center(), false);
        frames(2);
        EXPECT_FALSE(camera->moveUpgrade) << "the close button did not take the tap";
        EXPECT_TRUE(stick->activeSelf()) << "the joystick is back once the panel is closed";
        EXPECT_FLOAT_EQ(camera->offset.y, 17) << "the far framing is back at the first steps";
        // North toward the field, past the far framing's line where one is open: the
        // framing stays far (a station, tree or deposit in the way may stop the walk).
        const float before = player->transform().position().z;
        walk({0, 150}, 120);
        EXPECT_GE(player->transform().position().z, before + 2) << "the miner did not walk north";
        EXPECT_FLOAT_EQ(camera->offset.y, 17);
        EXPECT_FLOAT_EQ(camera->offset.z, -17);
      }
    }
  }
}

// Standing anywhere on a build spot's disc pays into it; standing just off it does not. An
// entry starts a pay-in that runs on after the miner leaves, so every case is a fresh level.
TEST_F(Layout, ABuildSpotTakesCoinsWhereItsDiscIsDrawn) {
  for (const char* tag : {"BuildUpgrade", "BuildHealth"})
    for (int k = 0; k < 4; ++k)
      for (const bool onDisc : {true, false}) {
        loadLevel(1);
        Object* player = ashore();
        Object* spot = e.findWithTag(tag);
        ASSERT_TRUE(player && spot);
        Object* plate = nullptr;
        for (Transform* c : spot->transform().children())
          if (c->object().name().ends_with("Plate")) plate = &c->object();
        ASSERT_NE(plate, nullptr);
        // The plate is a unit-diameter cylinder scaled to the disc.
        const float disc = 0.5f * plate->transform().lossyScale().x;
        const float r = onDisc ? disc - 0.1f : disc + 0.15f;
        const float a = static_cast<float>(k) * 1.5707963f;
        SCOPED_TRACE(std::string(tag) + " at " + std::to_string(k * 90) + " degrees, " + std::to_string(r) +
                     " m");
        // Two coins a case: the sixteen cases together never finish a station (50 each).
        game::progress::setCoins(2);
        const Vec3 c = spot->transform().position();
        player->transform().setPosition({c.x + r * std::cos(a), 0, c.z + r * std::sin(a)});
        frames(10);
        EXPECT_EQ(game::progress::coins() < 2, onDisc);
      }
}

}  // namespace
