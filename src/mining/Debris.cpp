/*
 * Runs a fragment through two states, checked once a frame: waiting, then fading. `startFading`
 * makes the one-way switch and stores the time and scale from which the following frames work out
 * the shrinking.
 */
#include "src/mining/Debris.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
// A body that has just appeared may still report rest before it first moves.
constexpr double kRestCheckAfter = 0.5;
}  // namespace

ORE_DEFINE_COMPONENT(Debris)

void Debris::describe(engine::TypeBuilder<Debris>& t) {
  t.field("lifetime", &Debris::lifetime).tooltip("Seconds before the fragment fades even if still moving");
  t.field("fadeTime", &Debris::fadeTime).tooltip("Seconds the shrinking takes");
  t.readOnly("fading", &Debris::fading);
}

void Debris::onStarted() { startTime_ = engine().time().time(); }

void Debris::onFrame() {
  const double now = engine().time().time();
  if (!fading_) {
    const double age = now - startTime_;
    const engine::RigidBody* body = getComponent<engine::RigidBody>();
    // A fragment already asleep at 0.3 s is kept until 0.5 s. Without a rigid body, only
    // `lifetime` ends the wait.
    const bool resting = body && age >= kRestCheckAfter && body->isSleeping();
    if (age >= lifetime || resting) startFading(now);
    return;
  }
  // A `fadeTime` of zero counts as finished, which avoids the division and destroys the fragment
  // on the next frame.
  const float t = fadeTime > 0 ? static_cast<float>((now - fadeStart_) / fadeTime) : 1.0f;
  if (t >= 1) {
    engine().destroy(object());
    return;
  }
  // Scaled from the stored start, not from the current size, so the shrinking is linear: 0.125 s
  // into a fade of 0.5 s leaves three quarters.
  transform().setLocalScale(startScale_ * (1 - std::clamp(t, 0.0f, 1.0f)));
}

void Debris::startFading(double now) {
  fading_ = true;
  fadeStart_ = now;
  startScale_ = transform().localScale();
  if (auto* body = getComponent<engine::RigidBody>()) body->setEnabled(false);
  for (auto* collider : object().getComponents<engine::Collider>()) collider->setEnabled(false);
}

}  // namespace game
