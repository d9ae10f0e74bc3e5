/*
 * Puts the UI component types and the sprite loader in place with a single call.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void registerUiTypes() {
  Canvas::staticType();
  RectLayout::staticType();
  Image::staticType();
  Text::staticType();
  Button::staticType();
  HorizontalLayoutGroup::staticType();
  LayoutElement::staticType();
  FloatingJoystick::staticType();
  Assets::registerLoader(typeid(Sprite), [](const std::string& path, std::string& error) {
    // The shared pointer is upcast to the Asset the loader returns; a null stays null, and error
    // goes by reference straight to Sprite::load.
    return std::static_pointer_cast<Asset>(Sprite::load(path, error));
  });
}

}  // namespace engine::ui
