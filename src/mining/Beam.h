#pragma once
// The fields of a laser beam, held by both beam components (LazerCollision, the player's
// laser, and LaserHit, a laser that fires on its own) so that the beam code in LaserBeam.h
// works on one set of names. Each component still lists them in its own reflection, by the
// same names.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
namespace gfx {
class LineRenderer;
class ParticleSystem;
}  // namespace gfx
}  // namespace engine

namespace game {

struct Beam {
  /// Layers the beam's ray can hit.
  engine::LayerMask layerMask{0};
  /// Seconds of game time between landed shots.
  float fireRate = 0;
  /// Game time after which the next shot may land.
  float nextFire = 0;
  /// The impact effect, moved to the beam's end every frame.
  engine::Ref<engine::Object> HitEffect;
  /// Distance along the surface normal at which the impact effect sits.
  float HitOffset = 0;
  /// Range of the beam in world units.
  float MaxLength = 0;
  /// The beam line on this object (found at start): point 0 at the muzzle, 1 at the end.
  engine::Ref<engine::gfx::LineRenderer> Laser;
  /// Tiling per world unit of beam length of the main and the noise texture.
  float MainTextureLength = 1;
  float NoiseTextureLength = 1;
  /// Current tiling: x, y for "_MainTex", z, w for "_Noise". Only x and z change.
  engine::Vec4 Length{1, 1, 1, 1};
  /// Set once the beam update has switched the line on by itself.
  bool LaserSaver = false;
  /// Set when the beam is retired: the beam update never runs again.
  bool UpdateSaver = false;
  /// Particle systems of this object and its children, and of HitEffect and its children,
  /// that were active at start.
  std::vector<engine::Ref<engine::gfx::ParticleSystem>> Effects;
  std::vector<engine::Ref<engine::gfx::ParticleSystem>> Hit;
};

}  // namespace game
