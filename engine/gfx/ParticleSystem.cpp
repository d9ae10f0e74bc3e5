/*
 * Emits, moves and colours particles on the CPU. onFrame passes the frame's time to simulate,
 * which moves and drops living particles first and then walks the emission clock, where emitOver
 * turns each stretch of time into spawn calls. playing_ and emitting_ differ: a one-shot system
 * stops emitting when its cycle ends but counts as playing until its last particle is gone. spawn
 * is the one place that adds particles, so the cap holds for Emit as well.
 */
#include "engine/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/ActiveSet.h"
#include "engine/gfx/Material.h"

namespace engine {

Value ValueTraits<gfx::ParticleBurst>::to(const gfx::ParticleBurst& b) {
  return Value::Map{{"time", static_cast<double>(b.time)}, {"count", static_cast<std::int64_t>(b.count)}};
}

bool ValueTraits<gfx::ParticleBurst>::from(const Value& v, gfx::ParticleBurst& out, ValueContext& ctx,
                                           std::string& err) {
  // Parsed into a local, so `out` changes only when the whole burst is valid. A key left out keeps
  // the default of ParticleBurst.
  gfx::ParticleBurst b;
  if (v.isArray() && v.asArray().size() == 2) {
    if (!ValueTraits<float>::from(v.asArray()[0], b.time, ctx, err)) return err = "[0]: " + err, false;
    if (!ValueTraits<int>::from(v.asArray()[1], b.count, ctx, err)) return err = "[1]: " + err, false;
  } else if (v.isMap()) {
    for (const auto& m : v.asMap()) {
      if (m.key == "time") {
        if (!ValueTraits<float>::from(m.value, b.time, ctx, err)) return err = "time: " + err, false;
      } else if (m.key == "count") {
        if (!ValueTraits<int>::from(m.value, b.count, ctx, err)) return err = "count: " + err, false;
      } else {
        return err = "unknown burst key \"" + m.key + "\" (expected time, count)", false;
      }
    }
  } else {
    return err = "expected a burst { \"time\": seconds, \"count\": n } or [seconds, n]", false;
  }
  if (b.count < 0 || b.count > gfx::ParticleSystem::kMaxParticles)
    return err = "a burst count is 0 to " + std::to_string(gfx::ParticleSystem::kMaxParticles), false;
  out = b;
  return true;
}

}  // namespace engine

namespace engine::gfx {
namespace {
// A cycle shorter than this would make a looping system spin; content asking for less
// gets this.
constexpr float kMinDuration = 0.01f;
// The most cycles one simulation step walks through (a huge step of a short loop).
constexpr int kMaxCyclesPerStep = 1000;
}  // namespace

ORE_DEFINE_COMPONENT(ParticleSystem)

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  t.field("looping", &ParticleSystem::looping);
  t.field("playOnStart", &ParticleSystem::playOnStart);
  t.field("duration", &ParticleSystem::duration).tooltip("Seconds per emission cycle");
  t.field("emissionRate", &ParticleSystem::emissionRate)
      .tooltip("Particles per second")
      .limit(0, kMaxParticles);
  t.field("bursts", &ParticleSystem::bursts);
  t.field("lifetime", &ParticleSystem::lifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .tooltip("Colours evenly spaced over a life");
  t.field("gravity", &ParticleSystem::gravity).tooltip("Times the scene's gravity");
  t.field("shape", &ParticleSystem::shape);
  t.field("shapeAngle", &ParticleSystem::shapeAngle).range(0, 89);
  t.field("shapeRadius", &ParticleSystem::shapeRadius);
  t.field("simulationSpace", &ParticleSystem::simulationSpace);
  t.field("maxParticles", &ParticleSystem::maxParticles).limit(0, kMaxParticles);
  t.field("renderMode", &ParticleSystem::renderMode);
  t.field("material", &ParticleSystem::material);
  t.field("randomSeed", &ParticleSystem::randomSeed);
  t.readOnly("isPlaying", &ParticleSystem::isPlaying);
  t.readOnly("particleCount", &ParticleSystem::particleCount);
  t.op("Play", &ParticleSystem::play);
  t.op("Stop", &ParticleSystem::stop);
  t.op("Clear", &ParticleSystem::clear);
  t.op("Emit", &ParticleSystem::emit);
}

// Leaves the active set here too, so the set keeps no pointer to a destroyed system.
ParticleSystem::~ParticleSystem() { ActiveSet<ParticleSystem>::global().remove(slot_); }

void ParticleSystem::onEnabled() {
  ActiveSet<ParticleSystem>::global().add(this, slot_);
  // Before the start, onStarted does the playing; this line restarts a system that is enabled
  // again later.
  if (started() && playOnStart) play();
}

void ParticleSystem::onStarted() {
  if (playOnStart) play();
}

void ParticleSystem::onDisabled() {
  ActiveSet<ParticleSystem>::global().remove(slot_);
  // stop() alone would keep the living particles, so clear() follows and a disabled system holds
  // none.
  stop();
  clear();
}

void ParticleSystem::onFrame() { simulate(engine().time().deltaTime()); }

void ParticleSystem::play() {
  // Playing again while still playing changes nothing, even when a one-shot system only has its
  // last particles left.
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
}

// Ends emission only: particles already alive keep moving in simulate until their lifetime is
// over.
void ParticleSystem::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

// Works whether or not the system is playing, and leaves the emission clock alone.
void ParticleSystem::emit(int count) { spawn(count); }

float ParticleSystem::random01() {
  // Zero means not seeded yet, so the seed is read at the first draw and a later change of
  // randomSeed has no effect. Without a seed the object's uid is used, which lets different
  // objects get different sequences.
  if (rng_ == 0) {
    const std::uint64_t base = randomSeed != 0 ? static_cast<std::uint64_t>(randomSeed) : object().uid();
    rng_ = static_cast<std::uint32_t>(base * 2654435761u) ^ 0x9e3779b9u;
    // xorshift can never leave zero, so a seed that comes out as zero is replaced.
    if (rng_ == 0) rng_ = 1;
  }
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1
  // can come out.
  return static_cast<float>(rng_ >> 8) / 16777215.0f;
}

Mat4 ParticleSystem::simulationToWorld() const {
  return simulationSpace == SimulationSpace::Local ? transform().localToWorld() : Mat4(1);
}

void ParticleSystem::spawn(int count) {
  // With a cap of 100 and 95 alive, a burst of 20 adds 5. If the cap was lowered below the living
  // count, room is negative and nothing is added.
  const int room = std::max(0, maxParticles) - particleCount();
  count = std::min(count, room);
  if (count <= 0) return;
  // A burst makes its room at once rather than by doubling through its particles.
  const size_t need = particles_.size() + static_cast<size_t>(count);
  // Growing to at least double keeps many small spawns from reallocating each time.
  if (need > particles_.capacity()) particles_.reserve(std::max(need, particles_.capacity() * 2));
  const bool world = simulationSpace == SimulationSpace::World;
  Mat4 toWorld(1);
  Quat rotation(1, 0, 0, 0);
  // In world space the object's pose is applied once at birth, so moving the object later does not
  // drag the particles along. Local particles stay in the object's frame, and simulationToWorld
  // supplies the matrix.
  if (world) {
    toWorld = transform().localToWorld();
    rotation = transform().rotation();
  }
  // The tangent grows without bound toward 90 degrees, hence the limit of 89.
  const float tanAngle = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
  for (int i = 0; i < count; ++i) {
    Vec3 pos, dir;
    if (shape == ParticleShape::Cone) {
      // A point of the base disc; the direction leans outward with it, up to the angle.
      const float r = std::sqrt(random01()), a = random01() * 2 * math::kPi;
      // Taking the square root for the radius spreads points evenly over the disc; a plain random
      // radius would crowd the centre.
      const Vec2 d(r * std::cos(a), r * std::sin(a));
      pos = Vec3(d * shapeRadius, 0);
      // The centre goes straight along +z and the rim leans by the full angle: at 45 degrees, d =
      // (1, 0) gives (1, 0, 1) before normalizing.
      dir = glm::normalize(Vec3(d * tanAngle, 1));
    } else {
      // A uniform z with a uniform angle around it covers the sphere evenly.
      const float z = random01() * 2 - 1, a = random01() * 2 * math::kPi;
      const float s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vec3(s * std::cos(a), s * std::sin(a), z);
      // The cube root does the same for the volume of the ball.
      pos = dir * (shapeRadius * std::cbrt(random01()));
    }
    Particle p;
    p.position = world ? Vec3(toWorld * Vec4(pos, 1)) : pos;
    p.velocity = (world ? rotation * dir : dir) * startSpeed;
    // A lifetime above zero keeps the division in colorOf valid.
    p.lifetime = lifetime > 1e-4f ? lifetime : 1e-4f;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

// Emits for one stretch of a cycle. Bursts count from `from` up to but not including `to`, so one
// on a step boundary fires once: with steps 0 to 0.5 and 0.5 to 1, a burst at 0.5 belongs to the
// second. `cycleEnds` lets in a burst exactly at the cycle's end, which no later step would reach.
void ParticleSystem::emitOver(float from, float to, float cycleLength, bool cycleEnds) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && (b.time < to || (cycleEnds && b.time <= cycleLength))) spawn(b.count);
  // The fraction of a particle left over waits for the next step: at 10 per second, steps of 0.05
  // s emit one particle every second step.
  emitCarry_ += static_cast<double>(std::max(0.0f, emissionRate)) * static_cast<double>(to - from);
  // A hair of slack: sixty steps of 1/60 s at 10 per second make 10, not 9.99999.
  const double whole = std::floor(emitCarry_ + 1e-4);
  // After a round-up by the slack the carry is slightly below zero, so the borrowed bit is paid
  // back later.
  emitCarry_ -= whole;
  spawn(static_cast<int>(whole));
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  Vec3 g = gravity * engine().activeScene().settings.physics.gravity;
  // Gravity is given in world space, so it is turned into the object's frame; otherwise particles
  // of a tilted object would fall sideways.
  if (simulationSpace == SimulationSpace::Local) g = glm::inverse(transform().rotation()) * g;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity is updated before position, so the new velocity moves the particle in the same
    // step.
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Dead particles go before emission, so their places under the cap are free for new ones.
  // Particles born below do not age until the next step.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (emitting_) {
    const float cycle = std::max(duration, kMinDuration);
    float remaining = dt;
    // One step may cross several cycles. With a cycle of 1 s, time_ at 0.9 and dt 0.3, the first
    // pass covers 0.9 to 1 and the second 0 to 0.2. Past the limit of passes, the rest of the step
    // emits nothing.
    for (int guard = 0; remaining > 0 && guard < kMaxCyclesPerStep; ++guard) {
      const float from = time_;
      const float to = std::min(cycle, time_ + remaining);
      const bool ends = time_ + remaining >= cycle;
      emitOver(from, to, cycle, ends);
      remaining -= to - from;
      time_ = to;
      if (!ends) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      time_ = 0;
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::colorOf(const Particle& p) const {
  Vec4 c = p.color.vec();
  const size_t n = colorOverLifetime.size();
  if (n == 1) {
    c *= colorOverLifetime[0].vec();
  } else if (n > 1) {
    // Scales the age to a position between colours. With three colours, half a life gives t = 1,
    // exactly the second colour.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f) * static_cast<float>(n - 1);
    // At the end of a life t equals n - 1; capping i at n - 2 keeps i + 1 inside the list and
    // gives the last colour full weight.
    const size_t i = std::min(static_cast<size_t>(t), n - 2);
    c *= glm::mix(colorOverLifetime[i].vec(), colorOverLifetime[i + 1].vec(), t - static_cast<float>(i));
  }
  return Color::fromVec(c);
}

}  // namespace engine::gfx
