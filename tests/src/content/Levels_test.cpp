// The shipped game content: the boot scene reaches the game scene, every one of the sixteen
// level layouts loads into it with the objects the game looks for, the arrival boat drops the
// miner inside the start trigger, the jump from the jump cube lands on the departure boat and
// the miner stays on its deck, the shore keeps the miner on every island, and the HUD and
// panels fit the screen standing and lying, and so does the consent screen; the crab's and the
// guard's clips move parts their rigs have.
#include "apps/oreisles/Commands.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"
#include "src/mining/Collectibl.h"
#include "src/mining/ContainerResource.h"
#include "src/player/PlayerMove.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/BoatFinish.h"
#include "src/world/BoatMove.h"
#include "src/world/FinishLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kLevels = 16;
const Vec3 kJumpTarget{-0.14f, -0.23f, 80.84f};

struct GameContent : ::testing::Test {
  Engine e;
  void SetUp() override {
    ore::registerAllTypes();
    ore::installServices(e, false);
    std::string err;
    ASSERT_TRUE(content::installContent(e, ORE_CONTENT_DIR, err)) << err;
  }
  void loadLevel(int level) {
    prefs().setInt("LEVEL", level);
    std::string err;
    ASSERT_TRUE(e.loadSceneNow(1, err)) << err;
    e.frame(1.0 / 60);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0 / 30);
  }
  void touch(Vec2 at, bool down) {
    Pointer p;
    p.id = 1;
    p.position = at;
    p.down = down;
    e.input().setPointer(p);
  }
  // The world box of a box collider on an unrotated object.
  static void box(const Object& o, const BoxCollider& c, Vec3& lo, Vec3& hi) {
    const Vec3 scale = o.transform().lossyScale();
    const Vec3 mid = o.transform().position() + c.center() * scale;
    lo = mid - c.size() * scale * 0.5f;
    hi = mid + c.size() * scale * 0.5f;
  }
};

TEST_F(GameContent, BootSceneLoadsTheGameScene) {
  std::string err;
  ASSERT_TRUE(e.loadSceneNow(0, err)) << err;
  for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
  EXPECT_EQ(e.activeScene().buildIndex(), 1);
  EXPECT_NE(e.find("CanvasGame"), nullptr);
}

// The game scene checks a level layout only when its level is first reached; this checks
// all sixteen as a scene load would, so broken content fails here and not in play.
TEST_F(GameContent, EveryLevelLayoutPassesTheTemplateCheck) {
  loadLevel(1);
  auto* manager = e.findFirstActive<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->_level.size(), static_cast<size_t>(kLevels + 1));
  for (int level = 1; level <= kLevels; ++level) {
    const auto& layout = manager->_level[static_cast<size_t>(level)].templateSource();
    ASSERT_TRUE(layout) << "level " << level;
    std::string err;
    EXPECT_TRUE(layout->prepare(err)) << "level " << level << ": " << err;
  }
}

TEST_F(GameContent, EveryLevelHasWhatTheGameLooksFor) {
  int lastHits = 0, lastPrice = 0;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    auto* manager = e.findFirstActive<game::GameManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->_level.size(), static_cast<size_t>(kLevels + 1));
    ASSERT_TRUE(manager->newlevel);
    EXPECT_EQ(manager->newlevel->name(), "Level" + std::to_string(level));
    for (const char* tag : {"Player", "MainCamera", "CharacterStart", "Empty", "Energy", "Health", "JumpCube",
                            "BuildUpgrade", "BuildHealth"})
      EXPECT_NE(e.findWithTag(tag), nullptr) << tag;
    EXPECT_NE(e.find("CanvasGame"), nullptr);
    EXPECT_NE(e.findFirstActive<game::UpgradeResources>(), nullptr);
    EXPECT_NE(e.findFirstActive<game::UpgradeGun>(), nullptr);
    EXPECT_NE(e.findFirstActive<game::FinishLevel>(), nullptr);

    // Deposits grow tougher and their ore dearer from level to level.
    const auto deposits = e.findAllActive<game::ContainerResource>();
    ASSERT_GE(deposits.size(), 10u);
    const int hits = deposits.front()->damageCollect;
    EXPECT_GE(hits, lastHits);
    EXPECT_EQ(deposits.front()->object().tag(), "Container");
    EXPECT_GE(deposits.front()->_colorEffect.size(), static_cast<size_t>(hits));
    lastHits = hits;

    // The level's piece carries the level number and is the template the basket re-creates.
    auto* player = e.findFirstActive<game::PlayerMove>();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->startCollectibles.size(), static_cast<size_t>(kLevels + 1));
    Object* piece = instantiate(player->startCollectibles[static_cast<size_t>(level)], Vec3(0, 0, -20), Quat(1, 0, 0, 0));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->tag(), std::to_string(level));
    auto* ore = piece->getComponent<game::Collectibl>();
    ASSERT_NE(ore, nullptr);
    EXPECT_GE(ore->priceCoins, lastPrice);
    lastPrice = ore->priceCoins;
    EXPECT_EQ(player->_laserCannon.size(), player->_laserRYA.size());
    EXPECT_GE(player->_laserRYA.size(), 3u);
  }
}

// The joystick shows once the run has started: a player with only a finger starts it by
// landing, so the drop point (with the miner's capsule around it) lies in the trigger.
TEST_F(GameContent, TheArrivalBoatDropsTheMinerInsideTheStartTrigger) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    auto* boat = e.findFirstActive<game::BoatMove>();
    Object* start = e.findWithTag("CharacterStart");
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(start, nullptr);
    auto* trigger = start->getComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(trigger->isTrigger());
    Vec3 lo, hi;
    box(*start, *trigger, lo, hi);
    const Vec3 drop = boat->endPosition;
    EXPECT_TRUE(drop.x > lo.x && drop.x < hi.x && drop.z > lo.z && drop.z < hi.z && drop.y >= lo.y && drop.y < hi.y)
        << "drop (" << drop.x << ", " << drop.y << ", " << drop.z << ") outside the start trigger";
  }
}

TEST_F(GameContent, TheJumpLandsOnTheDepartureBoat) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    auto* boat = e.findFirstActive<game::BoatFinish>();
    ASSERT_NE(boat, nullptr);
    bool landsInTrigger = false, standsOnDeck = false;
    for (auto* c : boat->object().getComponents<BoxCollider>()) {
      Vec3 lo, hi;
      box(boat->object(), *c, lo, hi);
      const bool over = kJumpTarget.x > lo.x && kJumpTarget.x < hi.x && kJumpTarget.z > lo.z && kJumpTarget.z < hi.z;
      if (c->isTrigger())
        landsInTrigger = over && kJumpTarget.y > lo.y && kJumpTarget.y < hi.y;
      else
        standsOnDeck = over && std::abs(hi.y - kJumpTarget.y) < 0.1f;
    }
    EXPECT_TRUE(landsInTrigger);
    EXPECT_TRUE(standsOnDeck);
    // The jump starts from the island: the jump cube stands in front of the boat.
    Object* jump = e.findWithTag("JumpCube");
    ASSERT_NE(jump, nullptr);
    EXPECT_LT(jump->transform().position().z, kJumpTarget.z - 3);
  }
}

// The whole sail, on every level: jumping from the jump cube, the character lands on the
// deck and stays over it while the boat sails off.
TEST_F(GameContent, TheMinerStaysOnTheDeckForTheWholeSail) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    Object* player = e.findWithTag("Player");
    Object* jump = e.findWithTag("JumpCube");
    auto* boat = e.findFirstActive<game::BoatFinish>();
    ASSERT_TRUE(player && jump && boat);
    for (int i = 0; i < 300; ++i) e.frame(1.0 / 60);  // the arrival
    const Vec3 cube = jump->transform().position();
    player->transform().setPosition({cube.x, 0, cube.z - 2.5});
    // Walk into the jump cube, and let go once the leap has begun.
    auto* move = player->getComponent<game::PlayerMove>();
    e.input().setJoystickOverride(Vec2(0, 1));
    for (int i = 0; i < 120 && !boat->_floatBoat; ++i) {
      if (move->startBASKET) e.input().setJoystickOverride(Vec2(0));
      e.frame(1.0 / 60);
    }
    ASSERT_TRUE(boat->_floatBoat) << "never aboard; miner at z " << player->transform().position().z;
    for (int i = 0; i < 180; ++i) {
      e.frame(1.0 / 60);
      if (i < 30) continue;  // the end of the jump
      BoxCollider* deck = nullptr;
      for (auto* c : boat->object().getComponents<BoxCollider>())
        if (!c->isTrigger()) deck = c;
      ASSERT_NE(deck, nullptr);
      Vec3 lo, hi;
      box(boat->object(), *deck, lo, hi);
      const Vec3 p = player->transform().position();
      ASSERT_TRUE(p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z && std::abs(p.y - hi.y) < 0.1f)
          << "frame " << i << ": miner at (" << p.x << ", " << p.y << ", " << p.z << "), deck x " << lo.x << " to "
          << hi.x;
    }
  }
}

// The island's flat top, seen from above: for each metre of z, the x its edge reaches on
// the left and on the right (from the mesh's vertices at height 0).
struct Top {
  std::map<float, std::pair<float, float>> rows;
  explicit Top(const gfx::Mesh& mesh) {
    for (const Vec3& p : mesh.positions) {
      if (p.y != 0) continue;
      auto [it, fresh] = rows.try_emplace(p.z, p.x, p.x);
      it->second.first = std::min(it->second.first, p.x);
      it->second.second = std::max(it->second.second, p.x);
    }
  }
  bool contains(Vec2 p) const {
    auto hi = rows.lower_bound(p.y);
    if (hi == rows.end() || hi == rows.begin()) return false;
    auto lo = std::prev(hi);
    const float t = (p.y - lo->first) / (hi->first - lo->first);
    const float left = lo->second.first + (hi->second.first - lo->second.first) * t;
    const float right = lo->second.second + (hi->second.second - lo->second.second) * t;
    return p.x > left && p.x < right;
  }
};

TEST_F(GameContent, HoldingTheStickTowardTheShoreLeavesTheMinerOnLand) {
  struct Push {
    const char* side;
    Vec3 from;
    Vec2 drag;  // screen pixels from the touch's start, y up
  };
  const Push pushes[] = {
      {"west", {0, 0, 0.8f}, {-200, 0}},   {"east", {0, 0, 0.8f}, {200, 0}},
      {"south", {0, 0, 0.8f}, {0, -200}},  {"south-west", {0, 0, 0.8f}, {-150, -150}},
      {"north", {3, 0, 70}, {0, 200}},     {"north-east", {3, 0, 70}, {150, 150}},
  };
  const Vec2 finger{270, 250};
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    frames(150);  // the arrival boat puts the miner ashore
    Object* player = e.findWithTag("Player");
    Object* start = e.findWithTag("CharacterStart");
    Object* island = e.find("Island");
    ASSERT_TRUE(player && island);
    const auto* filter = island->getComponent<gfx::MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    const Top top(*filter->mesh);
    ASSERT_GT(top.rows.size(), 50u);
    // Landing inside the start trigger has started the run and shown the joystick; until
    // then, through the start line, as a player would.
    if (start) {
      player->transform().setPosition(start->transform().position());
      frames(2);
    }
    // The walks north pass beside the jump cube, and a slide along the shore into it would
    // end the level under the test: the shore is what this test is about.
    if (Object* jump = e.findWithTag("JumpCube")) jump->setActive(false);
    for (const Push& push : pushes) {
      SCOPED_TRACE(push.side);
      player->transform().setPosition(push.from);
      frames(1);
      touch(finger, true);
      frames(1);
      touch(finger + push.drag, true);
      frames(300);  // ten seconds
      touch(finger + push.drag, false);
      frames(2);
      const Vec3 at = player->transform().position();
      EXPECT_TRUE(top.contains({at.x, at.z})) << "at " << at.x << ", " << at.z;
      EXPECT_GT(glm::length(Vec2(at.x, at.z) - Vec2(push.from.x, push.from.z)), 1.0f) << "the miner did not walk";
    }
  }
}

// Phones turn: on a portrait and a landscape screen (a small and a large one of each) every
// image and label of the HUD, of every hint and box that shows later (RETRY's question,
// the finish) and of both upgrade panels lies on the screen, none cut by its edge.
TEST_F(GameContent, TheHudAndEveryPanelFitPortraitAndLandscape) {
  const Vec2 screens[] = {{540, 960}, {1080, 2340}, {960, 540}, {2340, 1080}};
  for (const Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    e.input().setScreenSize(screen);
    loadLevel(1);
    Object* canvas = e.find("CanvasGame");
    auto* manager = e.findFirstActive<game::GameManager>();
    ASSERT_TRUE(canvas && manager);
    std::vector<Object*> all;
    const auto gather = [&all](auto& self, Object& o) -> void {
      all.push_back(&o);
      for (int i = 0; i < o.transform().childCount(); ++i) self(self, o.transform().child(i)->object());
    };
    gather(gather, *canvas);
    for (Object* o : all) o->setActive(true);
    for (const Prefab* panel : {&manager->upgradePanelResources, &manager->upgradePanelGan}) {
      Object* copy = instantiate(*panel, &canvas->transform());
      ASSERT_NE(copy, nullptr);
      gather(gather, *copy);
    }
    auto* ui = ui::UiSystem::current();
    ASSERT_NE(ui, nullptr);
    ui->layout();
    int checked = 0;
    for (Object* o : all) {
      if (!o->getComponent<ui::Image>() && !o->getComponent<ui::Text>()) continue;
      const auto r = ui->screenRect(*o);
      ASSERT_TRUE(r) << o->name() << " was not laid out";
      ++checked;
      EXPECT_TRUE(r->x >= -0.5f && r->y >= -0.5f && r->x + r->width <= screen.x + 0.5f &&
                  r->y + r->height <= screen.y + 0.5f)
          << o->name() << " at (" << r->x << ", " << r->y << ") size " << r->width << " x " << r->height;
    }
    EXPECT_GT(checked, 50);
  }
}

// The consent screen is the first thing a new player sees, before any level: its sheet, texts
// and both buttons lie on the screen whichever way the phone is held.
TEST_F(GameContent, TheConsentScreenFitsPortraitAndLandscape) {
  std::string err;
  auto source = Assets::load<TemplateSource>("@templates/gdprScreen.json", err);
  ASSERT_TRUE(source) << err;
  const Vec2 screens[] = {{540, 960}, {1080, 2340}, {960, 540}, {2340, 1080}};
  for (const Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    e.input().setScreenSize(screen);
    loadLevel(1);
    Object* consent = instantiate(Prefab(source), nullptr);
    ASSERT_NE(consent, nullptr);
    auto* ui = ui::UiSystem::current();
    ASSERT_NE(ui, nullptr);
    ui->layout();
    int checked = 0;
    const auto check = [&](auto& self, Object& o) -> void {
      if (o.getComponent<ui::Image>() || o.getComponent<ui::Text>()) {
        const auto r = ui->screenRect(o);
        ASSERT_TRUE(r) << o.name() << " was not laid out";
        ++checked;
        EXPECT_TRUE(r->x >= -0.5f && r->y >= -0.5f && r->x + r->width <= screen.x + 0.5f &&
                    r->y + r->height <= screen.y + 0.5f)
            << o.name() << " at (" << r->x << ", " << r->y << ") size " << r->width << " x " << r->height;
      }
      for (int i = 0; i < o.transform().childCount(); ++i) self(self, o.transform().child(i)->object());
    };
    check(check, *consent);
    EXPECT_EQ(checked, 9);
  }
}

}  // namespace

// A clip track whose path names no part animates nothing and only warns: every state of the
// crab and the guard moves parts its rig has.
TEST_F(GameContent, TheCrabAndTheGuardAnimateTheirOwnParts) {
  loadLevel(1);
  struct Rig {
    const char* templatePath;
    std::vector<std::string> states;
  } rigs[] = {{"@templates/crab.json", {"Scuttle", "Lunge"}},
              {"@templates/guard.json", {"Idle", "Walk", "Alert", "Chase"}}};
  for (const Rig& rig : rigs) {
    std::string err;
    auto source = Assets::load<TemplateSource>(rig.templatePath, err);
    ASSERT_TRUE(source) << rig.templatePath << ": " << err;
    Object* copy = instantiate(Prefab(source));
    ASSERT_NE(copy, nullptr) << rig.templatePath;
    const auto* animator = copy->getComponent<anim::Animator>();
    ASSERT_TRUE(animator && animator->controller) << rig.templatePath;
    for (const std::string& name : rig.states) {
      const anim::AnimatorState* state = animator->controller->state(name);
      ASSERT_TRUE(state && state->clip) << rig.templatePath << " " << name;
      EXPECT_FALSE(state->clip->tracks.empty()) << rig.templatePath << " " << name;
      for (const anim::Track& track : state->clip->tracks)
        EXPECT_NE(copy->transform().find(track.path), nullptr) << rig.templatePath << " " << name << ": " << track.path;
    }
  }
}
