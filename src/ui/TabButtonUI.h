#pragma once
// One tab of a TabsUI bar: the clickable part, the background image whose colour shows
// active or inactive, and the layout element whose preferred height does.
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class LayoutElement;
}  // namespace engine::ui

namespace game {

class TabButtonUI final : public engine::Component {
  ORE_COMPONENT(TabButtonUI)

 public:
  engine::Ref<engine::ui::Button> uiButton;
  engine::Ref<engine::ui::Image> uiImage;
  engine::Ref<engine::ui::LayoutElement> uiLayoutElement;
};

}  // namespace game
