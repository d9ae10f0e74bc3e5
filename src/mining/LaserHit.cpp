/*
 * Ties the shared beam functions to a component that adds no state of its own. Start collects the
 * line and particle systems, each frame applies the tiling and then casts, and a landed shot goes
 * straight to the deposit's RemoveContainer.
 */
#include "src/mining/LaserHit.h"

#include "src/mining/LaserBeam.h"

namespace game {

ORE_DEFINE_COMPONENT(LaserHit)

void LaserHit::describe(engine::TypeBuilder<LaserHit>& t) {
  t.field("layerMask", &LaserHit::layerMask).tooltip("Layers the beam can hit");
  t.field("fireRate", &LaserHit::fireRate).tooltip("Seconds between landed shots");
  t.field("nextFire", &LaserHit::nextFire);
  t.field("HitEffect", &LaserHit::HitEffect);
  t.field("HitOffset", &LaserHit::HitOffset);
  t.field("MaxLength", &LaserHit::MaxLength).tooltip("Range of the beam in world units");
  t.field("Laser", &LaserHit::Laser);
  t.field("MainTextureLength", &LaserHit::MainTextureLength);
  t.field("NoiseTextureLength", &LaserHit::NoiseTextureLength);
  t.field("Length", &LaserHit::Length);
  t.field("LaserSaver", &LaserHit::LaserSaver);
  t.field("UpdateSaver", &LaserHit::UpdateSaver);
  t.field("Effects", &LaserHit::Effects);
  t.field("Hit", &LaserHit::Hit);
  t.op("DisablePrepare", &LaserHit::DisablePrepare);
}

void LaserHit::onStarted() { beam::findParts(*this); }

void LaserHit::DisablePrepare() { beam::retire(*this); }

void LaserHit::onFrame() {
  beam::applyTiling(*this);
  // The cast uses the line without checking it, so a missing line has to stop here. The tiling
  // above runs even for a retired beam.
  if (!Laser || UpdateSaver) return;
  beam::cast(*this, [](ContainerResource& deposit) { deposit.RemoveContainer(); });
}

}  // namespace game
