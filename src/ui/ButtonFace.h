#pragma once
// The face of a purchase button, shared by the upgrade and the laser buttons: whether its
// Button takes presses, the sprite of the Image on its object and the label of the Text on
// its first child. A part the button does not have is left out.
#include <memory>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Sprite;
}  // namespace engine::ui

namespace game {

void showButtonFace(engine::Component& button, engine::ui::Button* press,
                    const std::shared_ptr<engine::ui::Sprite>& face, const char* label, bool clickable);

}  // namespace game
