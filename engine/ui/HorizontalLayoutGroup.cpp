/*
 * Binds the five layout settings to the names they are described under; changing a string here
 * changes the name that readers of the description see, not the C++ member.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(HorizontalLayoutGroup)

void HorizontalLayoutGroup::describe(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.field("spacing", &HorizontalLayoutGroup::spacing);
  t.field("padding", &HorizontalLayoutGroup::padding).tooltip("A number, or [left, right, top, bottom]");
  t.field("childAlignment", &HorizontalLayoutGroup::childAlignment);
  t.field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
  t.field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
}

}  // namespace engine::ui
