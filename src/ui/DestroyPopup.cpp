/*
 * Finds the camera once at start; closing hands control back to it before the panel goes, and
 * either step is skipped when its reference is empty.
 */
#include "src/ui/DestroyPopup.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "src/world/CameraControl.h"

namespace game {

ORE_DEFINE_COMPONENT(DestroyPopup)

void DestroyPopup::describe(engine::TypeBuilder<DestroyPopup>& t) {
  t.field("destroyPopup", &DestroyPopup::destroyPopup).tooltip("The panel removed by DestroyPop");
  t.field("_camera", &DestroyPopup::_camera);
  t.op("DestroyPop", &DestroyPopup::DestroyPop);
}

void DestroyPopup::onStarted() { _camera = engine().findWithTag("MainCamera"); }

void DestroyPopup::DestroyPop() {
  if (engine::Object* camera = _camera.get())
    if (auto* control = camera->getComponent<CameraControl>()) control->moveUpgrade = false;
  // Comes last, since this component may itself sit inside the panel being destroyed.
  if (engine::Object* panel = destroyPopup.get()) engine().destroy(*panel);
}

}  // namespace game
