/*
 * Runs particle systems for fixed numbers of frames and checks how many particles live, where they
 * are and how they move. Most tests set the fields of a new system, let the engine's frames emit
 * and age particles, and count the rest; others call emit() on a system that is not playing, to
 * look at the particles with no frames in between. Counts and directions can be exact because
 * frame length and seed are fixed. The last test reads bursts from values and needs no engine.
 */
#include "engine/gfx/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/gfx/GfxTypes.h"
#include "support/EngineHarness.h"

namespace engine::gfx {
namespace {

constexpr double kDt = 1.0 / 60.0;

class Particles : public ::testing::Test {
 protected:
  void SetUp() override { registerGfxTypes(); }

  // The long lifetime keeps particles from dying in tests that do not set their own, so a count
  // there equals the number emitted. The fixed seed makes every run, and every system made here,
  // draw the same random numbers.
  ParticleSystem& make(bool playOnStart = true) {
    Object& o = e.activeScene().createObject("Emitter");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnStart = playOnStart;
    ps.lifetime = 100;
    ps.randomSeed = 3;
    return ps;
  }
  void run(double seconds) {
    // Rounds because the quotient may land just below a whole number, and cutting it off would
    // lose a frame. 1.05 s gives 63 frames.
    const long frames = std::lround(seconds / kDt);
    for (long i = 0; i < frames; ++i) e.frame(kDt);
  }

  testing_support::EngineHarness e;
};

TEST_F(Particles, CountsAfterPlayStopAndClear) {
  ParticleSystem& ps = make();
  ps.emissionRate = 10;
  ps.lifetime = 1.5f;
  run(1);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 10);
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  // One particle every 0.1 s from 0.1 s, each living 1.5 s: by 2.05 s those born up to
  // 0.5 s are gone and no new ones came.
  run(1.05);
  EXPECT_EQ(ps.particleCount(), 5);
  run(1);
  // The last particle was born at 1.0 s and ends at 2.5 s; the clock now stands at 3.05 s.
  EXPECT_EQ(ps.particleCount(), 0) << "the rest finish their lives";

  ps.play();
  run(1);
  EXPECT_EQ(ps.particleCount(), 10);
  ps.clear();
  EXPECT_EQ(ps.particleCount(), 0) << "clear removes the live ones at once";
  EXPECT_TRUE(ps.isPlaying());
  run(0.5);
  // 0.5 s at 10 per second. The cleared particles do not come back, and the system needs no new
  // play().
  EXPECT_EQ(ps.particleCount(), 5) << "emission goes on after a clear";
}

TEST_F(Particles, PlayOnStartOrNot) {
  ParticleSystem& idle = make(false);
  ParticleSystem& busy = make(true);
  run(1);
  EXPECT_FALSE(idle.isPlaying());
  EXPECT_EQ(idle.particleCount(), 0);
  EXPECT_EQ(busy.particleCount(), 10);
  idle.play();
  idle.play();  // already playing: no restart
  run(0.5);
  EXPECT_EQ(idle.particleCount(), 5);
}

TEST_F(Particles, BurstsFireOncePerCycle) {
  ParticleSystem& ps = make();
  ps.emissionRate = 0;
  ps.duration = 1;
  // Each entry is a time within the cycle and a count. With a rate of 0 the bursts are the only
  // source of particles.
  ps.bursts = {{0, 5}, {0.5f, 3}};
  run(0.25);
  EXPECT_EQ(ps.particleCount(), 5);
  run(0.5);
  // At 0.75 s both bursts of the first cycle have fired: 5 + 3.
  EXPECT_EQ(ps.particleCount(), 8);
  run(0.5);  // 1.25 s: the second cycle's first burst
  EXPECT_EQ(ps.particleCount(), 13);
}

TEST_F(Particles, NonLoopingStopsEmittingThenStopsPlayingWhenTheLastDies) {
  ParticleSystem& ps = make();
  ps.looping = false;
  ps.duration = 1;
  ps.emissionRate = 10;
  ps.lifetime = 0.5f;
  run(1.2);
  // At 1.2 s the 1 s duration is over, but particles born after 0.7 s still live. So isEmitting()
  // and isPlaying() differ until the last one, born at about 1 s, dies near 1.5 s.
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying()) << "particles still alive";
  EXPECT_GT(ps.particleCount(), 0);
  run(0.5);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, DisablingTheObjectStopsAndClears) {
  ParticleSystem& ps = make();
  run(1);
  ASSERT_GT(ps.particleCount(), 0);
  ps.object().setActive(false);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);
  ps.object().setActive(true);
  EXPECT_TRUE(ps.isPlaying()) << "play on start plays again when enabled";
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
  ParticleSystem& ps = make();
  ps.emissionRate = 1000;
  ps.maxParticles = 25;
  // At this rate about 1000 particles would be born, and none dies within the second, so the cap
  // alone holds the count.
  run(1);
  EXPECT_EQ(ps.particleCount(), 25);
}

TEST_F(Particles, ConeEmitsAlongForwardWithinItsAngle) {
  ParticleSystem& ps = make(false);
  ps.shape = ParticleShape::Cone;
  ps.shapeAngle = 20;
  ps.shapeRadius = 0;
  // In world space the velocities are stored along world axes and can be compared with +Y
  // directly; in local space they would not include the object's rotation.
  ps.simulationSpace = SimulationSpace::World;
  ps.transform().setEulerAngles({-90, 0, 0});  // forward turns to +Y
  ps.emit(200);
  for (const Particle& p : ps.particles()) {
    const Vec3 dir = glm::normalize(p.velocity);
    // The extra 0.01 degrees allows for float rounding at the cone's edge.
    EXPECT_LE(math::angle(dir, Vec3(0, 1, 0)), 20.01f);
    EXPECT_NEAR(glm::length(p.velocity), ps.startSpeed, 1e-4);
  }
}

TEST_F(Particles, SphereEmitsInsideItsRadius) {
  ParticleSystem& ps = make(false);
  ps.shape = ParticleShape::Sphere;
  ps.shapeRadius = 2;
  ps.emit(300);
  float farthest = 0;
  for (const Particle& p : ps.particles()) farthest = std::max(farthest, glm::length(p.position));
  EXPECT_LE(farthest, 2.0001f);
  // Without a lower bound, particles that all sat at the centre would pass as well.
  EXPECT_GT(farthest, 1.5f);
}

TEST_F(Particles, LocalParticlesFollowTheObjectWorldOnesStay) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    ParticleSystem& ps = make(false);
    ps.simulationSpace = space;
    ps.startSpeed = 0;
    ps.shapeRadius = 0;
    // With no speed and no radius the particle starts at the object's origin, before the move
    // below. A local one is carried along to x = 5, a world one stays at 0.
    ps.emit(1);
    ps.transform().setPosition({5, 0, 0});
    const Vec3 world = Vec3(ps.simulationToWorld() * Vec4(ps.particles()[0].position, 1));
    EXPECT_NEAR(world.x, space == SimulationSpace::Local ? 5 : 0, 1e-5);
  }
}

TEST_F(Particles, GravityAndColourOverLifetime) {
  ParticleSystem& ps = make(false);
  ps.startSpeed = 0;
  ps.gravity = 0.5f;
  ps.lifetime = 2;
  ps.startColor = Color{1, 1, 1, 1};
  ps.colorOverLifetime = {Color{1, 0, 0, 1}, Color{0, 0, 1, 0}};
  ps.emit(1);
  // Emitted particles age and fall although the system itself was never played. One second is half
  // of the 2 s lifetime.
  run(1);
  const Particle& p = ps.particles()[0];
  // Gravity is a factor on 9.81: half of it for one second gives -4.905.
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3);
  const Color c = ps.colorOf(p);
  // Halfway between the two colours, red has dropped from 1 to 0.5, blue has risen from 0 to 0.5
  // and alpha has dropped to 0.5. The tolerance leaves room for a frame's difference in age.
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(Particles, SameSeedSameParticles) {
  ParticleSystem& a = make(false);
  ParticleSystem& b = make(false);
  a.emit(20);
  b.emit(20);
  // Compared exactly and in order: equal seeds must give the same sequence, and one system's draws
  // must not disturb the other's.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

TEST(ParticleBurstValue, ReadsBothFormsAndRejectsBadOnes) {
  ValueContext ctx;
  std::string err;
  ParticleBurst b;
  // The short form is a list of time, then count; the map form below names them.
  EXPECT_TRUE(ValueTraits<ParticleBurst>::from(Value::Array{0.5, 20}, b, ctx, err));
  EXPECT_EQ(b, (ParticleBurst{0.5f, 20}));
  EXPECT_TRUE(ValueTraits<ParticleBurst>::from(Value::Map{{"time", 1}, {"count", 3}}, b, ctx, err));
  EXPECT_EQ(b, (ParticleBurst{1, 3}));
  // An unknown key is refused and named in the error, so a misspelt field does not pass unnoticed.
  EXPECT_FALSE(ValueTraits<ParticleBurst>::from(Value::Map{{"when", 1}}, b, ctx, err));
  EXPECT_NE(err.find("when"), std::string::npos);
  // The form is right but a count below zero is not accepted.
  EXPECT_FALSE(ValueTraits<ParticleBurst>::from(Value::Array{0, -1}, b, ctx, err));
}

}  // namespace
}  // namespace engine::gfx
