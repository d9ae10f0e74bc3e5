/*
 * Registers the two preferred sizes and the ignore flag as named fields, with tooltips that say
 * what a negative size means.
 */
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(LayoutElement)

void LayoutElement::describe(TypeBuilder<LayoutElement>& t) {
  t.field("preferredWidth", &LayoutElement::preferredWidth).tooltip("Negative: the object's own width");
  t.field("preferredHeight", &LayoutElement::preferredHeight).tooltip("Negative: the object's own height");
  t.field("ignoreLayout", &LayoutElement::ignoreLayout);
}

}  // namespace engine::ui
