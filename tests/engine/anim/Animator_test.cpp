/*
 * Plays short clips on a small rig of scene objects and reads the transforms and the animator's
 * clock after a counted number of frames. A fixture builds the rig, its controller and the
 * Animator afresh for each test, so an expected pose follows from frames times step times speed.
 * The later tests need no rig: they feed broken text to the clip and controller parsers, then
 * compare the controllers in the content folder with the part names in the templates they drive.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"

using namespace engine;
using namespace engine::anim;

namespace {

std::shared_ptr<AnimationClip> clip(float length, bool loop, std::vector<Track> tracks) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = loop;
  c->tracks = std::move(tracks);
  return c;
}

// A rig with an arm and a leg: "Wave" swings the arm 0..90 degrees over 1 s and loops;
// "Kick" raises the leg over 0.5 s and holds; "Nod" moves nothing but the head.
struct AnimatorTest : ::testing::Test {
  testing_support::EngineHarness e;
  // Members are built in the order written: the rig comes from the harness's scene and each part
  // takes its parent's transform, so moving a part above its parent would use a reference that is
  // not bound yet.
  Object& rig = e.activeScene().createObject("Rig");
  Transform& body = e.activeScene().createObject("Body", &rig.transform()).transform();
  Transform& arm = e.activeScene().createObject("Arm", &body).transform();
  Transform& leg = e.activeScene().createObject("Leg", &rig.transform()).transform();
  Animator* animator = nullptr;

  AnimatorTest() {
    arm.setLocalPosition({0.4f, 0.5f, 0});
    // The leg rests exactly at Kick's first key, so its height shows nothing but Kick's progress
    // and weight.
    leg.setLocalPosition({0.2f, 0, 0});
    auto c = std::make_shared<AnimatorController>();
    // Track paths start below the rig and leave out its own name. Between these two keys the arm
    // turns 90 degrees per second of clip time, which gives the angles the tests expect: 0.3 s is
    // 27 degrees.
    Track wave{"Body/Arm", {}, {{0, Quat(1, 0, 0, 0)}, {1, math::euler({90, 0, 0})}}, {}};
    Track kick{"Leg", {{0, {0.2f, 0, 0}}, {0.5f, {0.2f, 0.5f, 0}}}, {}, {}};
    c->states = {{"Wave", clip(1, true, {wave}), 1},
                 {"Kick", clip(0.5f, false, {kick}), 1},
                 {"Fast", clip(1, true, {wave}), 2}};
    c->defaultState = "Wave";
    animator = &rig.addComponent<Animator>();
    animator->controller = c;
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
  float armAngle() const { return math::angle(arm.localRotation(), Quat(1, 0, 0, 0)); }
};

}  // namespace

TEST_F(AnimatorTest, TheDefaultStatePlaysFromStartAndLoops) {
  frames(1);  // started; the first frame plays 0.1 s
  EXPECT_EQ(animator->currentState(), "Wave");
  EXPECT_NEAR(armAngle(), 9, 0.01f);
  frames(4);
  EXPECT_NEAR(armAngle(), 45, 0.01f);
  frames(7);  // 1.2 s: wrapped to 0.2
  EXPECT_NEAR(armAngle(), 18, 0.05f);
}

TEST_F(AnimatorTest, PlayStartsAStateFromItsBeginningEvenTheSameOne) {
  frames(6);
  // Had play() left the running state alone, the next frame would take Wave from 0.6 to 0.7 s and
  // show 63 degrees instead of 9.
  animator->play("Wave");
  EXPECT_EQ(animator->stateTime(), 0);
  frames(1);
  EXPECT_NEAR(armAngle(), 9, 0.01f);
  animator->play("Kick");
  frames(3);
  EXPECT_EQ(animator->currentState(), "Kick");
  // 0.3 s into a rise of 0.5 over 0.5 s is a height of 0.3.
  EXPECT_NEAR(leg.localPosition().y, 0.3f, 1e-4f);
  // Parts the state does not move go back to their rest pose.
  EXPECT_NEAR(armAngle(), 0, 0.01f);
  // A clip that does not loop holds its last pose.
  frames(10);
  EXPECT_NEAR(leg.localPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, AStateAskedForBeforeStartWinsOverTheDefault) {
  // No frame has run yet, so this request has to survive the start that would otherwise choose
  // Wave.
  animator->play("Kick");
  frames(1);
  EXPECT_EQ(animator->currentState(), "Kick");
}

TEST_F(AnimatorTest, UnknownStatesChangeNothing) {
  frames(2);
  std::vector<std::string> errors;
  const int id = log::addListener([&](log::Level l, std::string_view t) {
    if (l == log::Level::Error) errors.emplace_back(t);
  });
  animator->play("Jump");
  // The listener writes to a vector local to this test, so it has to be removed before the test
  // returns.
  log::removeListener(id);
  EXPECT_EQ(animator->currentState(), "Wave");
  EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-5f);
  EXPECT_EQ(errors, (std::vector<std::string>{"Rig: Animator has no state \"Jump\""}));
}

TEST_F(AnimatorTest, SpeedsMultiply) {
  animator->speed = 1.5f;
  animator->play("Fast");  // the state runs at twice the clip's speed
  // 0.1 s of frame time, times 1.5 for the animator and 2 for the state, is 0.3 s of clip time.
  frames(1);
  EXPECT_NEAR(animator->stateTime(), 0.3f, 1e-5f);
  EXPECT_NEAR(armAngle(), 27, 0.01f);
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromTheOldPose) {
  frames(5);  // Wave at 0.5 s: the arm at 45 degrees
  animator->crossFade("Kick", 0.2f);
  EXPECT_TRUE(animator->isFading());
  frames(1);  // halfway: Wave (now 0.6 s, 54 degrees) half blended to Kick's rest arm
  EXPECT_NEAR(armAngle(), 27, 0.1f);
  EXPECT_NEAR(leg.localPosition().y, 0.05f, 1e-4f);  // Kick at 0.1 s is 0.1 high, weighted 1/2
  frames(1);
  EXPECT_FALSE(animator->isFading());
  EXPECT_NEAR(armAngle(), 0, 0.01f);
  // Kick's clock runs from the start of the fade, so two frames later it stands at 0.2 s and not
  // at its beginning.
  EXPECT_NEAR(leg.localPosition().y, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, AnInactiveRigPausesAndCarriesOn) {
  frames(3);
  rig.setActive(false);
  frames(5);
  rig.setActive(true);
  frames(1);
  // The three frames before and the one after count, the five while inactive do not, and waking
  // the rig does not restart the state.
  EXPECT_NEAR(animator->stateTime(), 0.4f, 1e-5f);
}

TEST(AnimationContent, BadFilesSayWhatAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{", "/: not valid JSON"},
      {R"({"format": "x"})", "/format: expected \"oreisles-clip/1\""},
      {R"({"format": "oreisles-clip/1", "tracks": [{"path": "A", "rotation": [[0, 1, 2]]}]})",
       "/tracks/0/rotation/0: expected [time, x, y, z]"},
      {R"({"format": "oreisles-clip/1", "tracks": [{"path": "A", "position": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]})",
       "/tracks/0/position/1: key times must be 0 or more and in order"},
      {R"({"format": "oreisles-clip/1", "tracks": [{"rotation": []}]})",
       "/tracks/0: a track needs a \"path\""},
      {R"({"format": "oreisles-clip/1", "speed": 2})", "/speed: unknown key"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(AnimationClip::parse(c.text, err));
    // rfind with position 0 matches only at the start, so a message may carry more detail after
    // the listed text.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
  }
  std::string err;
  EXPECT_FALSE(AnimatorController::parse(
      R"({"format": "oreisles-animator/1", "defaultState": "Run", "states": []})", err));
  EXPECT_EQ(err, "/defaultState: no state \"Run\"");
}

namespace {

// Child names of a template object, as paths below its root.
void collectPaths(const nlohmann::json& o, const std::string& prefix, std::set<std::string>& out) {
  // A part without children yields an empty array, which ends the recursion. A child without a
  // name makes at() throw, which fails the test.
  for (const auto& c : o.value("children", nlohmann::json::array())) {
    const std::string path =
        prefix.empty() ? c.at("name").get<std::string>() : prefix + "/" + c.at("name").get<std::string>();
    out.insert(path);
    collectPaths(c, path, out);
  }
}

std::set<std::string> templatePaths(const std::string& file) {
  std::ifstream in(std::string(ORE_CONTENT_DIR) + "/" + file);
  std::set<std::string> out;
  // A file that cannot be opened makes parse() throw, so the test fails instead of going on with
  // an empty set.
  collectPaths(nlohmann::json::parse(in), "", out);
  return out;
}

}  // namespace

// The rigs' clips move parts the rigs have, and every state the game asks for exists.
TEST(AnimationContent, RigsAndTheirClipsFit) {
  testing_support::EngineHarness e;
  // Paths that begin with @ are looked up below this folder, so it is set before the first load.
  e.setContentRoot(ORE_CONTENT_DIR);
  registerAnimTypes();
  struct Rig {
    const char* templateFile;
    const char* controller;
    std::vector<std::string> states;
  } rigs[] = {
      {"templates/miner.json",
       "@animation/miner.controller.json",
       {"Idle", "RunForward", "IdleAttack", "FallLoop", "Dying", "MinerIdle", "WalkForward"}},
      {"templates/chest.json", "@animation/chest.controller.json", {"ChestIdle"}},
  };
  for (const Rig& rig : rigs) {
    std::string err;
    auto c = Assets::load<AnimatorController>(rig.controller, err);
    ASSERT_TRUE(c) << err;
    const std::set<std::string> parts = templatePaths(rig.templateFile);
    for (const std::string& s : rig.states) {
      const AnimatorState* state = c->state(s);
      ASSERT_NE(state, nullptr) << s;
      EXPECT_GT(state->clip->length, 0) << s;
      for (const Track& t : state->clip->tracks) EXPECT_TRUE(parts.count(t.path)) << s << ": " << t.path;
    }
    // Every listed state was found above, so equal counts mean the controller has no state missing
    // from the list.
    EXPECT_EQ(c->states.size(), rig.states.size());
  }
  EXPECT_TRUE(templatePaths("templates/miner.json").count("Hips/Torso/ArmR/GunSocket"));
  EXPECT_TRUE(templatePaths("templates/miner.json").count("Hips/Torso/Basket"));
}
