#pragma once
// A sprite: a region of a texture, with an optional border that keeps its corners unscaled
// when an Image stretches it (nine-slice).
//
// Sprites are assets: built-in ones by name ("sprite:RoundedRect", see SpriteLibrary) and
// files ("@sprites/x.json"):
//   { "format": "oreisles-sprite/1", "texture": "@textures/x.json",
//     "rect": [x, y, w, h],            // pixels, origin at the texture's top left; default all
//     "border": [left, bottom, right, top] }   // pixels; default none
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {

class Sprite : public Asset {
 public:
  std::shared_ptr<gfx::Texture> texture;
  Vec4 uv{0, 0, 1, 1};  // u0, v0 (top), u1, v1 (bottom)
  Vec2 pixelSize{0};    // size of the region in texture pixels
  Vec4 border{0};       // left, bottom, right, top, in pixels (canvas units when drawn)

  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  /// A sprite covering the pixel rectangle (x, y, w, h) of `texture`.
  static std::shared_ptr<Sprite> region(std::shared_ptr<gfx::Texture> texture, Vec4 pixelRect,
                                        Vec4 border = Vec4(0));
  /// Parses a sprite file; fills `error` as "/json/pointer: what is wrong".
  static std::shared_ptr<Sprite> parse(const std::string& text, std::string& error);
  /// A built-in sprite ("sprite:Name") or a sprite file ("sprites/x.json").
  static std::shared_ptr<Sprite> load(const std::string& path, std::string& error);
};

}  // namespace engine::ui
