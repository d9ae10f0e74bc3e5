#pragma once
// Clears away a loose physics fragment (a cube of a shatter, a thrown fragment), so that a
// level that breaks many things does not fill up with bodies and slow down.
//
// Once the fragment's body has come to rest, or `lifetime` seconds of game time after the
// fragment started, it leaves the physics world (its body and colliders are switched off),
// shrinks to nothing over `fadeTime` seconds and is destroyed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Debris final : public engine::Component {
  ORE_COMPONENT(Debris)

 public:
  /// Seconds before the fragment fades even if it is still moving.
  float lifetime = 4;
  /// Seconds the shrinking takes.
  float fadeTime = 0.5f;

  bool fading() const { return fading_; }

  void onStarted() override;
  void onFrame() override;

 private:
  void startFading(double now);

  double startTime_ = 0;
  double fadeStart_ = 0;
  engine::Vec3 startScale_{1};
  bool fading_ = false;
};

}  // namespace game
