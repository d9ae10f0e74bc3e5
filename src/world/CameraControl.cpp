/*
 * Keeps a chase camera behind the tagged player by blending its position toward player plus offset
 * in the physics step. Channel handlers and the registered operations just flip two flags;
 * onPhysicsStep reads them, so a change takes effect at the next step. Choosing the framing comes
 * before the startMove check, so the offset is up to date even while the camera stands still.
 */
#include "src/world/CameraControl.h"

#include "engine/core/Runtime.h"
#include "src/core/events/UpgradeGunEvents.h"
#include "src/core/events/UpgradeResourcesEvents.h"

namespace game {

ORE_DEFINE_COMPONENT(CameraControl)

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
  t.field("loaderPlayer", &CameraControl::loaderPlayer).tooltip("Found by the tag \"Player\" at start");
  t.field("offset", &CameraControl::offset).tooltip("Camera position relative to the character");
  t.field("camPositionSpeed", &CameraControl::camPositionSpeed)
      .tooltip("Share of the remaining way per second");
  t.field("loaderPlayerPosition", &CameraControl::loaderPlayerPosition);
  t.field("moveUpgrade", &CameraControl::moveUpgrade);
  t.field("startMove", &CameraControl::startMove);
  t.op("MoveUpgrade", &CameraControl::MoveUpgrade);
  t.op("StartCamera", &CameraControl::StartCamera);
  t.op("StartCameraMove", &CameraControl::StartCameraMove);
  t.op("StopCameraMove", &CameraControl::StopCameraMove);
}

void CameraControl::onEnabled() {
  subs_.add<&CameraControl::MoveUpgrade>(UpgradeResourcesEvents::UpgradeOpenResources, this);
  subs_.add<&CameraControl::MoveUpgrade>(UpgradeGunEvents::UpgradeOpenGun, this);
}

void CameraControl::onDisabled() { subs_.clear(); }

void CameraControl::onStarted() {
  loaderPlayer = engine().findWithTag("Player");
  moveUpgrade = false;
  startMove = false;
}

void CameraControl::MoveUpgrade() { moveUpgrade = true; }
void CameraControl::StartCamera() { moveUpgrade = false; }
void CameraControl::StartCameraMove() { startMove = true; }
void CameraControl::StopCameraMove() { startMove = false; }

// The framing is chosen from the position stored by an earlier follow step, so it lags by one
// step. Before the first follow that position is zero, and z 0 selects the far framing.
void CameraControl::onPhysicsStep() {
  if (moveUpgrade) {
    // The speed is left alone here, so the close-up moves at whatever speed was set before.
    offset = {0, 5, -8};
  } else if (!(loaderPlayerPosition.z > kFarFrom && loaderPlayerPosition.z < kFarTo)) {
    camPositionSpeed = 12;
    offset.y = 17;
    offset.z = -17;
  }
  if (!startMove) return;
  engine::Object* player = loaderPlayer.get();
  if (!player) return;
  const engine::Vec3 p = player->transform().position();
  loaderPlayerPosition = p;
  // The clamp stops a long step from overshooting: speed 12 with a 0.02 s step covers 0.24 of the
  // remaining way, while a 0.1 s step would give 1.2 and is held at 1.
  const float t = engine::math::clamp01(camPositionSpeed * engine().time().deltaTime());
  const engine::Vec3 cam = transform().position();
  transform().setPosition(cam + (p + offset - cam) * t);
}

}  // namespace game
