/*
 * Sets press state, sprite and label independently, so a missing part does not stop the others.
 */
#include "src/ui/ButtonFace.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void showButtonFace(engine::Component& button, engine::ui::Button* press,
                    const std::shared_ptr<engine::ui::Sprite>& face, const char* label, bool clickable) {
  if (press) press->interactable = clickable;
  if (auto* image = button.getComponent<engine::ui::Image>()) image->sprite = face;
  // The count is checked before child(0) is asked for; only that first child is searched for the
  // label.
  if (button.transform().childCount() > 0)
    if (auto* text = button.transform().child(0)->object().getComponent<engine::ui::Text>())
      text->setText(label);
}

}  // namespace game
