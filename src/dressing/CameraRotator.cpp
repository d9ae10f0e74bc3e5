/*
 * Adds a time-scaled step to the object's yaw on each frame.
 */
#include "src/dressing/CameraRotator.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(CameraRotator)

void CameraRotator::describe(engine::TypeBuilder<CameraRotator>& t) {
  t.field("speed", &CameraRotator::speed).tooltip("Degrees per second");
}

void CameraRotator::onFrame() {
  engine::Vec3 e = transform().eulerAngles();
  // At the default speed of 5, a 0.02 s frame adds 0.1 degrees.
  e.y += speed * engine().time().deltaTime();
  transform().setEulerAngles(e);
}

}  // namespace game
