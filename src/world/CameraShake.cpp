/*
 * Adds a temporary, decaying offset to the camera's position and removes it again before anything
 * new is added. Shake sets elapsed_ to 0, onFrame advances it, and -1 stands for no shake running.
 * takeBack runs first in both update methods and on disable, so offsets do not pile up.
 */
#include "src/world/CameraShake.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "src/core/events/ContainerResourceEvents.h"

namespace game {

ORE_DEFINE_COMPONENT(CameraShake)

void CameraShake::describe(engine::TypeBuilder<CameraShake>& t) {
  t.field("amplitude", &CameraShake::amplitude).tooltip("Largest offset in metres");
  t.field("duration", &CameraShake::duration).tooltip("Seconds a shake lasts");
  t.op("Shake", &CameraShake::Shake);
}

void CameraShake::onEnabled() { subs_.add<&CameraShake::Shake>(ContainerResourceEvents::OnBreak, this); }

void CameraShake::onDisabled() {
  subs_.clear();
  takeBack();
  elapsed_ = -1;
}

void CameraShake::Shake() { elapsed_ = 0; }

engine::Vec3 CameraShake::offsetAt(float elapsed) const {
  if (elapsed < 0 || elapsed >= duration || duration <= 0) return engine::Vec3(0);
  // Squaring the fade makes the shake die off quickly: with amplitude 0.14 and duration 0.28, at
  // 0.14 s fade is 0.5 and the reach is 0.14 × 0.25 = 0.035.
  const float fade = 1 - elapsed / duration;
  const float a = amplitude * fade * fade;
  return {a * std::sin(elapsed * 71.0f), a * 0.7f * std::sin(elapsed * 53.0f + 1.3f), 0};
}

// The place from before the shake is put back exactly, unless something moved the camera
// since (then only the offset is taken off).
void CameraShake::takeBack() {
  if (applied_ == engine::Vec3(0)) return;
  const engine::Vec3 now = transform().position();
  // Restoring rest_ avoids the rounding error that adding and then subtracting an offset could
  // leave behind.
  transform().setPosition(now == shaken_ ? rest_ : now - applied_);
  applied_ = engine::Vec3(0);
}

void CameraShake::onPhysicsStep() { takeBack(); }

void CameraShake::onFrame() {
  takeBack();
  if (elapsed_ < 0) return;
  applied_ = offsetAt(elapsed_);
  elapsed_ += engine().time().deltaTime();
  if (elapsed_ >= duration) elapsed_ = -1;
  if (applied_ == engine::Vec3(0)) return;
  // rest_ has to be read after takeBack, or the previous frame's offset would become part of the
  // resting place.
  rest_ = transform().position();
  shaken_ = rest_ + applied_;
  transform().setPosition(shaken_);
}

}  // namespace game
