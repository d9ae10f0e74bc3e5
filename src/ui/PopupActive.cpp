/*
 * Treats the two references independently, so either may be empty. Because switching off comes
 * last, an object set as both panels ends up off.
 */
#include "src/ui/PopupActive.h"

#include "engine/core/Object.h"

namespace game {

ORE_DEFINE_COMPONENT(PopupActive)

void PopupActive::describe(engine::TypeBuilder<PopupActive>& t) {
  t.field("openPanel", &PopupActive::openPanel).tooltip("Switched on by OpenPanel; may be empty");
  t.field("closePanel", &PopupActive::closePanel).tooltip("Switched off by OpenPanel; may be empty");
  t.op("OpenPanel", &PopupActive::OpenPanel);
}

void PopupActive::OpenPanel() {
  if (engine::Object* o = openPanel.get()) o->setActive(true);
  if (engine::Object* o = closePanel.get()) o->setActive(false);
}

}  // namespace game
