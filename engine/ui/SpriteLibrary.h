#pragma once
// Sprites drawn by code at start-up into one texture, so that the UI has rounded panels,
// button faces and icons without image files. Names (use them as "sprite:Name"):
//
//   RoundedRect, RoundedRectOutline        white panels (nine-slice, 32 px corners)
//   ButtonGreen, ButtonGrey, ButtonOrange,
//   ButtonBlue, ButtonRed                  coloured button faces (nine-slice)
//   Circle, Ring, Knob                     discs; Ring and Knob make a joystick
//   Coin, Heart, Bolt, Cross, Check        icons
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace engine::ui {

class SpriteLibrary {
 public:
  /// The sprite of that name, or null. Builds the library on first use.
  static std::shared_ptr<Sprite> find(std::string_view name);
  /// Every name, comma separated (for error messages).
  static std::string names();
  static std::shared_ptr<gfx::Texture> texture();
  /// Builds the library and paints its pixels now rather than when a frame first reads
  /// them. Start-up calls it on another core while the window opens; nothing else may use
  /// the library until it returns.
  static void prepare();
};

}  // namespace engine::ui
