/*
 * Registers the parts of a tab as fields and has no behaviour of its own; code that drives the tab
 * has to work through these references.
 */
#include "src/ui/TabButtonUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"

namespace game {

ORE_DEFINE_COMPONENT(TabButtonUI)

void TabButtonUI::describe(engine::TypeBuilder<TabButtonUI>& t) {
  t.field("uiButton", &TabButtonUI::uiButton).tooltip("The clickable part of the tab");
  t.field("uiImage", &TabButtonUI::uiImage).tooltip("Background; its colour shows active or inactive");
  t.field("uiLayoutElement", &TabButtonUI::uiLayoutElement)
      .tooltip("Its preferred height shows active or inactive");
}

}  // namespace game
