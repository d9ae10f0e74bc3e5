// The small visual components that are easiest to see from code: colours, animation
// states, motion per frame or per physics step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "src/dressing/Animation.h"
#include "src/dressing/CameraRotator.h"
#include "src/dressing/ChangeColor.h"
#include "src/dressing/RandomResRotation.h"
#include "src/dressing/RendererColor.h"
#include "src/dressing/Rotate.h"
#include "src/dressing/Rotator.h"
#include "src/dressing/WaterArea.h"
#include "src/dressing/WaterPropertyBlockSetter.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec3;

// Compares alpha as well as the three colour channels. A tolerance of 0 asks for exact equality.
void expectColor(const Color& got, const Color& want, float tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

// The service is made through `e`, so the engine must stay declared first. runUntil takes an
// absolute game time, so successive calls carry on from where the last one stopped; its small
// slack keeps rounding from adding a frame. With 1/64 s frames, 0.25 s is exactly 16 frames.
struct WorldFixture : ::testing::Test {
  testing_support::EngineHarness e;
  engine::tween::TweenManager& tweens = e.addService<engine::tween::TweenManager>(e);

  /// A frame length that adds up exactly in binary.
  static constexpr double kFrame = 1.0 / 64;
  /// Runs frames until game time reaches `t`.
  void runUntil(double t) {
    while (e.time().time() < t - 1e-9) e.frame(kFrame);
  }
};

TEST_F(WorldFixture, ChangeColorPulsesBetweenItsTwoColours) {
  engine::Object& o = e.activeScene().createObject("Chest");
  auto& r = o.addComponent<engine::gfx::MeshRenderer>();
  auto shared = std::make_shared<engine::gfx::Material>();
  r.setSharedMaterial(shared);
  auto& c = o.addComponent<ChangeColor>();
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  // color2 is the first target and color1 the second, so the pulse runs from white to red, then to
  // blue, then back to red.
  c.color2 = red;
  c.color1 = blue;
  // Each half-cycle lasts 0.5 s; the next one takes its first step a frame after the last
  // one completes, so the turning points come one frame later each.
  runUntil(0.25 + kFrame);  // half-way from white, eased out: three quarters of the way
  // Half-way through an eased-out half-cycle the progress is 1 - 0.5 * 0.5 = 0.75. Green and blue
  // fall from 1 towards 0 and so stand at 0.25, while red is 1 at both ends.
  expectColor(r.sharedMaterial()->color(), Color(1, 0.25f, 0.25f, 1), 1e-5f);
  runUntil(0.5 + kFrame);
  expectColor(r.sharedMaterial()->color(), red, 1e-5f);
  runUntil(1.0 + 2 * kFrame);
  expectColor(r.sharedMaterial()->color(), blue, 1e-5f);
  // Coming back to red rather than to the white it began with shows that the cycle runs between
  // the two colours only.
  runUntil(1.5 + 3 * kFrame);
  expectColor(r.sharedMaterial()->color(), red, 1e-5f);
  // The renderer pulses its own copy; the shared material keeps its colour.
  expectColor(shared->color(), Color(1, 1, 1, 1), 0);
}

// The preferences are shared by the whole process, so the stored LEVEL is cleared after the test,
// even after a failed assertion, to keep it from reaching later tests.
struct RendererColorTest : WorldFixture {
  void TearDown() override { engine::prefs().clear(); }
};

TEST_F(RendererColorTest, PicksTheEntryOfTheLevelPlusTheOffset) {
  engine::prefs().setInt("LEVEL", 3);
  auto& rc = e.activeScene().createObject("Ground").addComponent<RendererColor>();
  // Level 3 plus this offset of 2 selects entry 5 of both lists.
  rc.startRand = 2;
  // Every entry has its own shade, so the colour found on a material tells which index was read:
  // entry 5 is 0.25 in red for the plane and 0.25 in green for the hill.
  for (int i = 0; i < 19; ++i) {
    rc.colorsPlane.push_back(Color(static_cast<float>(i) / 20, 0, 0, 1));
    rc.colorsHill.push_back(Color(0, static_cast<float>(i) / 20, 0, 1));
  }
  rc.materialPlane = std::make_shared<engine::gfx::Material>();
  rc.materialHill = std::make_shared<engine::gfx::Material>();
  e.frame(1.0 / 60);
  EXPECT_EQ(rc.materialPlane->color(), rc.colorsPlane[5]);
  EXPECT_EQ(rc.materialHill->color(), rc.colorsHill[5]);
  // The random index is drawn as well, but it does not decide the colours checked above; only its
  // range of 0 to 17 can be tested.
  EXPECT_GE(rc.randColor, 0);
  EXPECT_LT(rc.randColor, 18);
}

TEST_F(WorldFixture, AnimationPlaysChestIdleOnceAndSwitchesOnRequest) {
  auto controller = std::make_shared<engine::anim::AnimatorController>();
  // ChestIdle is neither the first nor the last state, so its showing after one frame does not
  // follow from its place in the list. The clips stay empty because only state names and times are
  // looked at.
  for (const char* name : {"Idle", "ChestIdle", "ChestOpen"}) {
    engine::anim::AnimatorState s;
    s.name = name;
    s.clip = std::make_shared<engine::anim::AnimationClip>();
    controller->states.push_back(s);
  }
  engine::Object& o = e.activeScene().createObject("Chest");
  auto& animator = o.addComponent<engine::anim::Animator>();
  animator.controller = controller;
  auto& a = o.addComponent<Animation>();
  // A long frame gives the state some playing time; a restart would then show as a time that falls
  // back.
  e.frame(0.25);
  EXPECT_EQ(animator.currentState(), "ChestIdle");
  EXPECT_EQ(a.currentAnimation, "ChestIdle");
  const float played = animator.stateTime();
  EXPECT_GT(played, 0.0f);
  a.ChangeAnimation("ChestIdle");  // the state already shown: not restarted
  EXPECT_FLOAT_EQ(animator.stateTime(), played);
  // A change of state is visible at once, without another frame, in the animator and in the
  // component's own record.
  a.ChangeAnimation("ChestOpen");
  EXPECT_EQ(animator.currentState(), "ChestOpen");
  EXPECT_EQ(a.currentAnimation, "ChestOpen");
}

TEST_F(WorldFixture, RandomResRotationTurnsOnlyTheAxesWithARange) {
  engine::Random::seed(7);
  std::vector<RandomResRotation*> turned;
  for (int i = 0; i < 20; ++i) {
    engine::Object& o = e.activeScene().createObject("Ore");
    // All three axes start away from zero, so an axis without a range has to keep its value rather
    // than be reset.
    o.transform().setEulerAngles({10, 200, 30});
    auto& r = o.addComponent<RandomResRotation>();
    r.randomRotation = {0, 180, 0};
    turned.push_back(&r);
  }
  e.frame(1.0 / 60);
  bool anyTurned = false;
  for (RandomResRotation* r : turned) {
    const Vec3 angles = r->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3);
    EXPECT_NEAR(angles.z, 30, 1e-3);
    // y in 200 ± 180, read back in [0, 360).
    const float dy =
        engine::math::angle(engine::math::euler({0, 200, 0}), engine::math::euler({0, angles.y, 0}));
    EXPECT_LE(dy, 180.01f);
    // A draw near the middle of the range hardly turns an object, so one of the twenty turning by
    // more than a degree is enough.
    anyTurned = anyTurned || dy > 1;
  }
  EXPECT_TRUE(anyTurned);
}

TEST_F(WorldFixture, MotionComponentsTurnPerStepOrPerSecond) {
  // The physics step equals the frame length used below, so each frame brings one step and the
  // angles can be worked out by hand.
  e.time().setFixedDeltaTime(0.02f);
  auto& rotator = e.activeScene().createObject("Fan").addComponent<Rotator>();
  rotator.rotate = true;
  // Left with its default flag, to show that a Rotator stands still until `rotate` is set.
  auto& idle = e.activeScene().createObject("Still").addComponent<Rotator>();
  auto& rotate = e.activeScene().createObject("Wheel").addComponent<Rotate>();
  rotate.speed = 2;
  rotate.eulerAngles = {0, 10, 0};
  auto& orbit = e.activeScene().createObject("Orbit").addComponent<CameraRotator>();
  orbit.transform().setEulerAngles({30, 0, 0});
  // One second in frames of 0.02 s: 50 physics steps.
  for (int i = 0; i < 50; ++i) e.frame(0.02);
  // 100 degrees over 50 steps is 2 degrees a step.
  EXPECT_NEAR(rotator.transform().localEulerAngles().z, 100, 0.01);
  EXPECT_NEAR(idle.transform().localEulerAngles().z, 0, 1e-4);
  // Speed 2 times 10 degrees times one second gives 20. Applied once a frame without the frame
  // time it would be 1000 degrees, which reads back as 280.
  EXPECT_NEAR(rotate.transform().localEulerAngles().y, 20, 0.01);
  const Vec3 o = orbit.transform().eulerAngles();
  // The pitch has to stay at 30 while the yaw grows by 5, so the turn is about the world's up
  // axis. A turn about the camera's own tilted axis would bring the pitch down to about 29.87.
  EXPECT_NEAR(o.x, 30, 1e-3);
  EXPECT_NEAR(o.y, 5, 1e-3);
}

TEST_F(WorldFixture, WaterParametersReachTheWaterMaterial) {
  engine::Object& water = e.activeScene().createObject("Water");
  auto& renderer = water.addComponent<engine::gfx::MeshRenderer>();
  auto shared = std::make_shared<engine::gfx::Material>(engine::gfx::ShaderKind::Water);
  renderer.setSharedMaterial(shared);
  auto& setter = water.addComponent<WaterPropertyBlockSetter>();
  setter.waveSpeed = 2.5f;
  setter.deepColor = Color(0, 0.1f, 0.3f, 1);
  auto& area = water.addComponent<WaterArea>();
  // Nothing is linked and no frame has run, so there is no block yet and callers have to expect
  // null.
  EXPECT_EQ(area.WaterPropertyBlock(), nullptr);
  area.waterProperties = &setter;
  e.frame(1.0 / 60);

  ASSERT_NE(area.WaterPropertyBlock(), nullptr);
  EXPECT_FLOAT_EQ(area.WaterPropertyBlock()->getFloat("_WaveSpeed"), 2.5f);
  const auto& m = *renderer.sharedMaterial();
  EXPECT_NE(&m, shared.get());  // its own copy: other water keeps the asset's look
  EXPECT_FLOAT_EQ(m.getFloat("_WaveSpeed"), 2.5f);
  EXPECT_FLOAT_EQ(m.getFloat("_WaveLength"), setter.waveLength);
  EXPECT_EQ(m.getColor("_DeepColor"), setter.deepColor);
  // The shallow colour goes to the material's main colour, unlike the deep one, which has a
  // property of its own.
  EXPECT_EQ(m.color(), setter.shallowColor);
  EXPECT_FALSE(shared->hasProperty("_WaveSpeed"));

  setter.waveHeight = 0.3f;
  // Apply() pushes fields changed after the start, and it takes effect without a further frame.
  setter.Apply();
  EXPECT_FLOAT_EQ(renderer.sharedMaterial()->getFloat("_WaveHeight"), 0.3f);
}

}  // namespace
}  // namespace game
