#pragma once
// A laser beam for objects that fire on their own: the beam of LazerCollision without
// energy and without fire orders. While its line renderer exists and it is not retired it
// casts every frame, moves the line and the impact effect, and lands one hit per
// `fireRate` seconds on the deposit under the beam, at no cost. It listens to no channel
// and raises none.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Object;
namespace gfx {
class LineRenderer;
class ParticleSystem;
}  // namespace gfx
}  // namespace engine

namespace game {

class LaserHit final : public engine::Component {
  ORE_COMPONENT(LaserHit)

 public:
  engine::LayerMask layerMask{0};
  float fireRate = 0;
  float nextFire = 0;
  engine::Ref<engine::Object> HitEffect;
  float HitOffset = 0;
  float MaxLength = 0;
  engine::Ref<engine::gfx::LineRenderer> Laser;
  float MainTextureLength = 1;
  float NoiseTextureLength = 1;
  engine::Vec4 Length{1, 1, 1, 1};
  bool LaserSaver = false;
  bool UpdateSaver = false;
  std::vector<engine::Ref<engine::gfx::ParticleSystem>> Effects;
  std::vector<engine::Ref<engine::gfx::ParticleSystem>> Hit;

  /// Switches the beam off for good.
  void DisablePrepare();

  void onStarted() override;
  void onFrame() override;
};

}  // namespace game
