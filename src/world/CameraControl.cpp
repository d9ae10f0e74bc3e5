#include "src/world/CameraControl.h"

namespace game {

ORE_DEFINE_COMPONENT(CameraControl)

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
  t.field("moveUpgrade", &CameraControl::moveUpgrade).tooltip("True while an upgrade panel is open");
  t.field("startMove", &CameraControl::startMove).tooltip("True while the camera follows the character");
}

}  // namespace game
