#pragma once
// A short shake of the camera when a deposit breaks. It sits on the camera's object before
// the follow (`CameraControl`): every frame it moves the camera by a small offset that
// fades over `duration`, and it takes the offset back before the next physics step and the
// next frame, so the follow and everything else that reads the camera's place never sees
// it. The offset follows fixed sine waves, not the game's random numbers, so a shake draws
// nothing from the seeded sequence the game plays by.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/core/Channel.h"

namespace game {

class CameraShake final : public engine::Component {
  ORE_COMPONENT(CameraShake)

 public:
  /// Largest offset in metres, at the start of a shake.
  float amplitude = 0.14f;
  float duration = 0.28f;

  /// Starts (or restarts) a shake.
  void Shake();
  /// The offset `elapsed` seconds into a shake (zero once it is over).
  engine::Vec3 offsetAt(float elapsed) const;

  void onEnabled() override;
  void onDisabled() override;
  void onPhysicsStep() override;
  void onFrame() override;

 private:
  void takeBack();
  Subscriptions subs_;
  engine::Vec3 applied_{0};
  engine::Vec3 rest_{0};
  engine::Vec3 shaken_{0};
  float elapsed_ = -1;
};

}  // namespace game
