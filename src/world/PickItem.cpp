/*
 * Places one copy of a randomly chosen template at the object's own position and rotation when it
 * starts.
 */
#include "src/world/PickItem.h"

#include "engine/core/Object.h"
#include "src/util/ListExtend.h"
#include "src/world/TemplatePicking.h"

namespace game {

ORE_DEFINE_COMPONENT(PickItem)

void PickItem::describe(engine::TypeBuilder<PickItem>& t) {
  t.field("itemsToPickFrom", &PickItem::itemsToPickFrom);
}

void PickItem::onStarted() { Pick(); }

void PickItem::Pick() {
  // Logs and stops on an empty list, before a template is picked.
  if (!hasTemplates(itemsToPickFrom, *this)) return;
  if (const engine::Prefab* item = ListExtend::SelectRandom(itemsToPickFrom))
    engine::instantiate(*item, transform().position(), transform().rotation());
}

}  // namespace game
