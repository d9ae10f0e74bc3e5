#pragma once
// The beam shared by LazerCollision and LaserHit: finding the line and the particle
// systems at start, the texture tiling, the per-frame ray cast that moves the line and the
// impact effect, and the retirement. Included only by those two components' sources.
//
// `L` is one of them: a component that holds the `Beam` fields.
#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/mining/ContainerResource.h"

namespace game::beam {

/// Start: the line on the laser object, and the particle systems that are active now on
/// the laser object, on HitEffect and on their children.
template <class L>
void findParts(L& l) {
  l.Laser = l.template getComponent<engine::gfx::LineRenderer>();
  // The beam is a two-point line; give it its two points if the scene left them out.
  if (l.Laser && l.Laser->positionCount() < 2) l.Laser->setPositionCount(2);
  l.Effects.clear();
  for (auto* ps : l.object().template getComponentsInChildren<engine::gfx::ParticleSystem>())
    l.Effects.push_back(ps);
  l.Hit.clear();
  if (engine::Object* hit = l.HitEffect.get())
    for (auto* ps : hit->getComponentsInChildren<engine::gfx::ParticleSystem>()) l.Hit.push_back(ps);
}

/// Step 1 of every frame, whatever the state: the tiling computed in the previous frame.
template <class L>
void applyTiling(L& l) {
  engine::gfx::LineRenderer* line = l.Laser.get();
  if (!line) return;
  const std::shared_ptr<engine::gfx::Material> m = line->material();
  m->setTextureScale("_MainTex", {l.Length.x, l.Length.y});
  m->setTextureScale("_Noise", {l.Length.z, l.Length.w});
}

/// The rest of the frame's update for a beam that runs: ray cast, line end, impact effect,
/// at most one landed shot (`onShot(container)` for the deposit under the beam), particle
/// checks and the tiling for the next frame.
template <class L, class OnShot>
void cast(L& l, OnShot&& onShot) {
  engine::gfx::LineRenderer* line = l.Laser.get();
  const engine::Transform& muzzle = l.transform();
  const engine::Vec3 p = muzzle.position();
  const engine::Vec3 forward = muzzle.forward();
  line->setPosition(0, p);

  engine::RaycastHit hit;
  engine::PhysicsWorld* world = l.engine().template service<engine::PhysicsWorld>();
  float length = 0;
  if (world && world->raycast(p, forward, hit, l.MaxLength, l.layerMask)) {
    line->setPosition(1, hit.point);
    engine::Object* effect = l.HitEffect.get();
    if (effect) effect->transform().setPosition(hit.point + hit.normal * l.HitOffset);
    const float now = static_cast<float>(l.engine().time().time());
    if (now > l.nextFire) {
      l.nextFire = now + l.fireRate;
      if (auto* container = hit.collider->object().template getComponent<ContainerResource>())
        onShot(*container);
    }
    if ((effect = l.HitEffect.get())) effect->transform().setRotation(engine::Quat(1, 0, 0, 0));
    for (const auto& ref : l.Effects)
      if (engine::gfx::ParticleSystem* ps = ref.get(); ps && !ps->isPlaying()) ps->play();
    length = glm::distance(p, hit.point);
  } else {
    const engine::Vec3 e = p + forward * l.MaxLength;
    line->setPosition(1, e);
    if (engine::Object* effect = l.HitEffect.get()) effect->transform().setPosition(e);
    for (const auto& ref : l.Hit)
      if (engine::gfx::ParticleSystem* ps = ref.get(); ps && ps->isPlaying()) ps->stop();
    length = glm::distance(p, e);
  }
  l.Length.x = l.MainTextureLength * length;
  l.Length.z = l.NoiseTextureLength * length;

  if (!line->enabled() && !l.LaserSaver) {
    l.LaserSaver = true;
    line->setEnabled(true);
  }
}

/// Retires the beam: the line off, the beam update stopped, the muzzle particles stopped.
template <class L>
void retire(L& l) {
  if (engine::gfx::LineRenderer* line = l.Laser.get()) line->setEnabled(false);
  l.UpdateSaver = true;
  for (const auto& ref : l.Effects)
    if (engine::gfx::ParticleSystem* ps = ref.get(); ps && ps->isPlaying()) ps->stop();
}

}  // namespace game::beam
