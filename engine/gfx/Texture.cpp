#include "engine/gfx/Texture.h"

#include <atomic>

namespace engine::gfx {
namespace {
std::uint64_t nextTextureUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), pixels_(std::move(rgba)), uid_(nextTextureUid()) {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

Texture::Texture(const Texture& other)
    : Asset(other),
      repeat(other.repeat),
      linear(other.linear),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      uid_(nextTextureUid()) {}

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  Asset::operator=(other);
  repeat = other.repeat;
  linear = other.linear;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  ++version_;
  return *this;
}

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint32_t rgba) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return std::make_shared<Texture>(width, height, std::move(px));
}

}  // namespace engine::gfx
