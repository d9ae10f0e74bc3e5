/*
 * Decides whether a click runs, which image shows the button's state and which tint it takes, from
 * the public fields and the pressed flag.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(Button)

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick).tooltip("Called in order when the button is clicked");
  t.field("normalColor", &Button::normalColor);
  t.field("pressedColor", &Button::pressedColor);
  t.field("disabledColor", &Button::disabledColor);
  t.field("targetGraphic", &Button::targetGraphic);
  t.op("Click", &Button::Click);
}

bool Button::click() {
  if (!interactable || !isActive()) return false;
  onClick.invoke();
  return true;
}

Image* Button::target() const {
  // An explicit graphic wins; the fallback is looked up on each call, so it follows changes to the
  // object's components.
  if (Image* img = targetGraphic.get()) return img;
  return object().getComponent<Image>();
}

Color Button::currentTint() const {
  // Checked first, so a button disabled while held shows the disabled tint.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine::ui
