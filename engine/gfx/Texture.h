#pragma once
// Textures: RGBA8 pixels on the CPU, uploaded by the renderer on first use. Generated
// textures (noise, UI sprites, font atlases) and loaded ones are the same type.
//
// Texture coordinate (0, 0) is the top-left pixel (the first row of `pixels()`).
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::gfx {

class Texture : public Asset {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  /// Copies have their own uid; assigning keeps the uid and bumps the version.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  /// A texture of the given size filled with one colour (RGBA bytes).
  static std::shared_ptr<Texture> solid(int width, int height, std::uint32_t rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  /// width * height * 4 bytes, rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& editPixels() { ++version_; return pixels_; }
  std::uint64_t version() const { return version_; }
  /// Unique per texture object in this process (copies get their own), so caches keyed
  /// by address can tell a new texture from a freed one.
  std::uint64_t uid() const { return uid_; }

  bool repeat = true;   // wrap mode: repeat or clamp
  bool linear = true;   // filtering: linear or nearest

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  std::uint64_t uid_ = 0;
};

}  // namespace engine::gfx
