#include "src/world/PickItem.h"

#include "engine/core/Object.h"
#include "src/world/TemplatePicking.h"

namespace game {

ORE_DEFINE_COMPONENT(PickItem)

void PickItem::describe(engine::TypeBuilder<PickItem>& t) {
  t.field("itemsToPickFrom", &PickItem::itemsToPickFrom);
}

void PickItem::onStarted() { Pick(); }

void PickItem::Pick() {
  if (!hasTemplates(itemsToPickFrom, *this)) return;
  engine::instantiate(pickTemplate(itemsToPickFrom), transform().position(), transform().rotation());
}

}  // namespace game
