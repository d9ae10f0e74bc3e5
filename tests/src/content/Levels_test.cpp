// The shipped game content: the boot scene reaches the game scene, every one of the sixteen
// level layouts loads into it with the objects the game looks for, the arrival boat drops the
// miner inside the start trigger, the jump from the jump cube lands on the departure boat and
// the miner stays on its deck, the shore keeps the miner on every island, and the HUD and
// panels fit the screen standing and lying, and so does the consent screen; the crab's and the
// guard's clips move parts their rigs have.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "apps/oreisles/common/Commands.h"
#include "engine/anim/Animator.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"
#include "src/mining/Collectibl.h"
#include "src/mining/ContainerResource.h"
#include "src/mining/LazerCollision.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ScrollingText.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/BoatFinish.h"
#include "src/world/BoatMove.h"
#include "src/world/FinishLevel.h"
#include "tests/src/content/GameContentFixture.h"

using namespace engine;

namespace {

constexpr int kLevels = 16;
const Vec3 kJumpTarget{-0.14f, -0.23f, 80.84f};

struct GameContent : GameContentFixture {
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
    Object* piece =
        instantiate(player->startCollectibles[static_cast<size_t>(level)], Vec3(0, 0, -20), Quat(1, 0, 0, 0));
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
    EXPECT_TRUE(drop.x > lo.x && drop.x < hi.x && drop.z > lo.z && drop.z < hi.z && drop.y >= lo.y &&
                drop.y < hi.y)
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
      const bool over =
          kJumpTarget.x > lo.x && kJumpTarget.x < hi.x && kJumpTarget.z > lo.z && kJumpTarget.z < hi.z;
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
          << "frame " << i << ": miner at (" << p.x << ", " << p.y << ", " << p.z << "), deck x " << lo.x
          << " to " << hi.x;
    }
  }
}

// The island's flat top, seen from above: for each metre of z, the x its edge reaches on
// the left and on the right (from the mesh's vertices at height 0).
struct Top {
  std::map<float, std::pair<float, float>> rows;
  explicit Top(const Mesh& mesh) {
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
      {"west", {0, 0, 0.8f}, {-200, 0}},  {"east", {0, 0, 0.8f}, {200, 0}},
      {"south", {0, 0, 0.8f}, {0, -200}}, {"south-west", {0, 0, 0.8f}, {-150, -150}},
      {"north", {3, 0, 70}, {0, 200}},    {"north-east", {3, 0, 70}, {150, 150}},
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
    const auto* filter = island->getComponent<MeshFilter>();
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
      EXPECT_GT(glm::length(Vec2(at.x, at.z) - Vec2(push.from.x, push.from.z)), 1.0f)
          << "the miner did not walk";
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
    // The privacy policy's panel too, which opens over the sheet.
    const auto activate = [](auto& self, Object& o) -> void {
      o.setActive(true);
      for (int i = 0; i < o.transform().childCount(); ++i) self(self, o.transform().child(i)->object());
    };
    activate(activate, *consent);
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
    EXPECT_EQ(checked, 20);
  }
}

}  // namespace

// A player who walks straight to the nearest ore fills the basket on one charge of the laser:
// with the starting laser, on the first levels at the starting stats and on every level with
// one basket and one energy step bought per level played before (as far as the price tables
// go), the shots that break enough deposits for a full basket cost at most a full bar.
TEST_F(GameContent, TheFirstTripFillsTheBasketOnOneCharge) {
  constexpr int kBasket = 30, kBasketStep = 5, kBasketSteps = 8;
  constexpr int kEnergy = 100, kEnergyStep = 25, kEnergySteps = 7;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    auto* player = e.findFirstActive<game::PlayerMove>();
    ASSERT_TRUE(player && !player->_laserRYA.empty() && player->_laserRYA[0]);
    const auto* laser = player->_laserRYA[0]->getComponent<game::LazerCollision>();
    ASSERT_NE(laser, nullptr);
    const auto deposits = e.findAllActive<game::ContainerResource>();
    ASSERT_FALSE(deposits.empty());
    const int pieces = deposits.front()->cauntResersRend;
    const int shots = deposits.front()->damageCollect + 1;  // it survives damageCollect hits
    ASSERT_GT(pieces, 0);
    struct Stats {
      int basket, energy;
    };
    std::vector<Stats> stats{{kBasket + kBasketStep * std::min(level - 1, kBasketSteps),
                              kEnergy + kEnergyStep * std::min(level - 1, kEnergySteps)}};
    if (level <= 3) stats.push_back({kBasket, kEnergy});
    for (const Stats& s : stats) {
      const int needed = (s.basket + pieces - 1) / pieces;
      EXPECT_LE(needed * shots * laser->_forceLaser, s.energy)
          << "basket " << s.basket << ", energy " << s.energy << ": " << needed << " deposits of " << shots
          << " shots";
      EXPECT_LE(needed, static_cast<int>(deposits.size()));
    }
  }
}

// The HUD leaves the play area to the game on a phone held upright: the boxes that always
// show (bars, level, coins, the build spots' prices) take two short corner columns and
// leave the middle of the top free, where the far deposits and the jump pier are; the hints
// stay above the lower third, where the thumb works the stick.
TEST_F(GameContent, TheHudKeepsToTheCornersAndTheHintsClearOfTheThumb) {
  const Vec2 screen{540, 960};
  e.input().setScreenSize(screen);
  loadLevel(1);
  auto* ui = ui::UiSystem::current();
  ASSERT_NE(ui, nullptr);
  auto* manager = e.findFirstActive<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->tutorial.size(), 4u);
  for (const auto& hint : manager->tutorial) {
    ASSERT_TRUE(hint);
    hint->setActive(true);
  }
  ui->layout();
  float covered = 0;
  for (const char* name : {"BasketBar", "HealthBar", "EnergyBar", "SpotUpgradeLabel", "SpotHealthLabel"}) {
    SCOPED_TRACE(name);
    Object* box = e.find(name);
    ASSERT_NE(box, nullptr);
    const auto r = ui->screenRect(*box);
    ASSERT_TRUE(r);
    covered += r->width * r->height;
    EXPECT_TRUE(r->x + r->width <= 0.32f * screen.x || r->x >= 0.65f * screen.x)
        << "x " << r->x << " to " << r->x + r->width << " reaches into the middle";
    EXPECT_GE(r->y, 0.75f * screen.y) << "reaches below the top quarter";
  }
  // Before: five stacked boxes of 235 x 218 pixels in all; now well under half of that.
  EXPECT_LT(covered, 0.5f * 235 * 218);
  Object* stick = manager->joystick.get();  // shown once the run starts
  ASSERT_NE(stick, nullptr);
  stick->setActive(true);
  ui->layout();
  for (const auto& hint : manager->tutorial) {
    SCOPED_TRACE(hint->name());
    const auto r = ui->screenRect(*hint);
    ASSERT_TRUE(r);
    EXPECT_GE(r->y, screen.y / 3) << "a hint in the lower third";
    EXPECT_EQ(ui->pressHandler(r->center()), stick->getComponent<ui::FloatingJoystick>())
        << "a hint takes the press meant for the stick";
  }
}

// The consent screen's PRIVACY POLICY panel shows the policy shipped as docs/privacy.md,
// word for word (its title, list marks and code quotes aside).
TEST_F(GameContent, ThePrivacyPanelShowsThePolicyOfTheDocs) {
  std::string err;
  auto source = Assets::load<TemplateSource>("@templates/gdprScreen.json", err);
  ASSERT_TRUE(source) << err;
  loadLevel(1);
  Object* consent = instantiate(Prefab(source), nullptr);
  ASSERT_NE(consent, nullptr);
  game::ScrollingText* panel = nullptr;
  const auto find = [&panel](auto& self, Object& o) -> void {
    if (auto* s = o.getComponent<game::ScrollingText>()) panel = s;
    for (int i = 0; i < o.transform().childCount(); ++i) self(self, o.transform().child(i)->object());
  };
  find(find, *consent);
  ASSERT_NE(panel, nullptr);
  const auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text + " ") {
      if (c == '`') continue;
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!word.empty() && word != "-") out.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    return out;
  };
  std::string shown;
  for (const std::string& p : panel->paragraphs) shown += p + "\n";
  std::ifstream in(std::string(ORE_CONTENT_DIR) + "/../docs/privacy.md");
  ASSERT_TRUE(in);
  std::string line, policy;
  while (std::getline(in, line))
    if (line.rfind("# ", 0) != 0) policy += line + "\n";
  EXPECT_EQ(words(shown), words(policy));
  EXPECT_GE(panel->paragraphs.size(), static_cast<size_t>(panel->shown) + 1) << "nothing to scroll";
}

// A player can walk within 2.5 s of a level's first frame: by then the boat has brought the
// miner ashore and a finger dragged on the screen moves it, on every island.
TEST_F(GameContent, AFingerWalksTheMinerWithinTwoAndAHalfSecondsOfTheFirstFrame) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    loadLevel(level);
    const double first = e.time().time();
    while (e.time().time() - first < 2.5 - 1.0 / 30) frames(1);
    Object* player = e.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 before = player->transform().position();
    const Vec2 finger{270, 250};
    touch(finger, true);
    frames(1);
    touch(finger + Vec2(0, 150), true);
    frames(9);
    touch(finger + Vec2(0, 150), false);
    frames(1);
    EXPECT_GT(player->transform().position().z - before.z, 0.3f) << "no walk 0.3 s after 2.5 s";
  }
}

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
        EXPECT_NE(copy->transform().find(track.path), nullptr)
            << rig.templatePath << " " << name << ": " << track.path;
    }
  }
}
