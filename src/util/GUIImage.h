#pragma once
// An image: a 2D texture drawn over the element's rectangle (or at its position). It has
// no text; its style is the base one.
#include <memory>

#include "src/util/BaseGUIElement.h"

namespace engine::gfx {
class Texture;
}

namespace game {

class GUIImage : public BaseGUIElement {
 public:
  /// The texture to draw; may be null.
  std::shared_ptr<const engine::gfx::Texture> image;

  explicit GUIImage(std::shared_ptr<const engine::gfx::Texture> image) : image(std::move(image)) {}
  GUIImage(const engine::ui::Rect& rect, std::shared_ptr<const engine::gfx::Texture> image,
           const engine::Color& color = {})
      : BaseGUIElement(std::string(), rect, engine::ui::FontStyle::Normal, color), image(std::move(image)) {}
  GUIImage(const engine::Vec3& position, std::shared_ptr<const engine::gfx::Texture> image,
           const engine::Color& color = {})
      : BaseGUIElement(std::string(), position, engine::ui::FontStyle::Normal, color),
        image(std::move(image)) {}
  GUIImage(const engine::Vec3& position, const engine::ui::Rect& rect,
           std::shared_ptr<const engine::gfx::Texture> image, const engine::Color& color = {})
      : BaseGUIElement(std::string(), position, rect, engine::ui::FontStyle::Normal, color),
        image(std::move(image)) {}
};

}  // namespace game
