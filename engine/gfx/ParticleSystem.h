#pragma once
// A particle emitter: simulation (headless too) and what the renderer needs to draw it.
//
// Playing:
//   - play() starts emitting from the beginning of the cycle (nothing when already playing);
//     with playOnStart the system plays when it starts and whenever its object is enabled again.
//   - stop() ends emission at once; live particles finish their lives. isPlaying() is false
//     from then on.
//   - clear() removes every live particle at once; emission goes on if playing.
//   - A looping system repeats its cycle of `duration` seconds (bursts fire once per cycle).
//     A non-looping one stops emitting at the end of the cycle and stops playing when its
//     last particle dies.
//   - Disabling the object stops and clears the system.
// Particles move in world space, or in the object's space (they follow the object) when
// simulationSpace is local. Each particle is born at a point of the emitter's shape (a cone
// opening along the object's forward, or a sphere), moves at startSpeed, falls with
// `gravity` times the scene's gravity, and lives `lifetime` seconds. Its colour is startColor
// times the colorOverLifetime gradient (colours evenly spaced over its life).
// Random draws come from the system's own generator (seeded by randomSeed), so particles do
// not disturb the game's global random sequence.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::gfx {

class Material;

enum class ParticleShape { Cone, Sphere };
enum class SimulationSpace { Local, World };
enum class ParticleRenderMode { Billboard, Cube };

/// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  friend bool operator==(const ParticleBurst&, const ParticleBurst&) = default;
};

struct Particle {
  Vec3 position{0};  // in the simulation space
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;  // the start colour
};

class ParticleSystem final : public Component {
  ORE_COMPONENT(ParticleSystem)

 public:
  ~ParticleSystem() override;

  bool looping = true;
  bool playOnStart = true;
  float duration = 5;
  float emissionRate = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  float lifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor{1, 1, 1, 1};
  std::vector<Color> colorOverLifetime;
  float gravity = 0;  // times the scene's gravity
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // degrees, cone half-angle
  float shapeRadius = 1;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  /// The most particles one system may hold, emit per second or burst (content asking for
  /// more is refused).
  static constexpr int kMaxParticles = 100000;
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  std::shared_ptr<Material> material;
  int randomSeed = 0;  // 0: derived from the object's uid

  void play();
  void stop();
  void clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Emits `count` particles now (even when not playing).
  void emit(int count);
  /// Advances the simulation by `dt` seconds (the frame hook calls it with the frame time).
  void simulate(float dt);
  /// Seconds into the current cycle.
  float cycleTime() const { return time_; }

  const std::vector<Particle>& particles() const { return particles_; }

  /// A particle's colour at its age (start colour times the gradient).
  Color colorOf(const Particle& p) const;
  /// Maps particle positions to world space (identity in world simulation space).
  Mat4 simulationToWorld() const;

 protected:
  void onEnabled() override;
  void onStarted() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  void spawn(int count);
  void emitOver(float from, float to, float cycleLength, bool cycleEnds);
  float random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  double emitCarry_ = 0;  // double: frame times summed in float drift below whole counts
  std::uint32_t rng_ = 0;
  int slot_ = -1;
};

}  // namespace engine::gfx

namespace engine {
template <>
struct EnumNames<gfx::ParticleShape> {
  static constexpr std::array<std::pair<std::string_view, gfx::ParticleShape>, 2> values{{
      {"cone", gfx::ParticleShape::Cone},
      {"sphere", gfx::ParticleShape::Sphere},
  }};
};
template <>
struct EnumNames<gfx::SimulationSpace> {
  static constexpr std::array<std::pair<std::string_view, gfx::SimulationSpace>, 2> values{{
      {"local", gfx::SimulationSpace::Local},
      {"world", gfx::SimulationSpace::World},
  }};
};
template <>
struct EnumNames<gfx::ParticleRenderMode> {
  static constexpr std::array<std::pair<std::string_view, gfx::ParticleRenderMode>, 2> values{{
      {"billboard", gfx::ParticleRenderMode::Billboard},
      {"cube", gfx::ParticleRenderMode::Cube},
  }};
};

/// A burst in content: { "time": 0.5, "count": 20 } or [0.5, 20].
template <>
struct ValueTraits<gfx::ParticleBurst> {
  static Value to(const gfx::ParticleBurst& b);
  static bool from(const Value& v, gfx::ParticleBurst& out, ValueContext& ctx, std::string& err);
  static const char* name() { return "burst"; }
};
}  // namespace engine
