#pragma once
// The follow camera. Every physics step it picks a framing, then, while `startMove` is set,
// moves toward the character's position + `offset`, covering `camPositionSpeed` × the
// step's duration (at most all) of the remaining way.
//
// Framings: while an upgrade panel is open (`moveUpgrade`) the close-up offset (0, 5, -8);
// otherwise, when the character's z from the last follow step is 15 or less or 96 or more,
// the far framing (offset y 17, z -17, x kept; speed 12); in between the last framing stays.
// The upgrade zones' channels set `moveUpgrade`; the player controller sets `startMove`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/core/Channel.h"

namespace game {

class CameraControl final : public engine::Component {
  ORE_COMPONENT(CameraControl)

 public:
  static constexpr float kFarFrom = 15;
  static constexpr float kFarTo = 96;

  engine::Ref<engine::Object> loaderPlayer;
  engine::Vec3 offset{0};
  float camPositionSpeed = 8;
  engine::Vec3 loaderPlayerPosition{0};
  bool moveUpgrade = false;
  bool startMove = false;

  void MoveUpgrade();
  void StartCamera();
  void StartCameraMove();
  void StopCameraMove();

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;
  void onPhysicsStep() override;

 private:
  Subscriptions subs_;
};

}  // namespace game
