/*
 * Keeps a texture's pixels together with the version history that lets an uploader send only what
 * changed. Whole edits and assignment restart the history, while edits of a rectangle append to
 * it, and changedSince answers from it. Reading, editing or copying first runs a pending painter,
 * so the pixels handed out are the painted ones.
 */
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine::gfx {
namespace {
std::uint64_t nextTextureUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(std::move(rgba)),
      uid_(nextTextureUid()) {
  // Short data is padded with 255 (opaque white) and long data cut, so the size always matches the
  // dimensions.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

Texture::Texture(const Texture& other)
    : Asset(other),
      repeat(other.repeat),
      linear(other.linear),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels()),
      uid_(nextTextureUid()) {}

void Texture::paintNow() const {
  // Painting fills in pixels the texture stood for all along: a const texture's pixels
  // are what the painter makes.
  auto paint = std::move(painter_);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly, or the
  // painter could run again over later edits.
  painter_ = nullptr;
  paint(const_cast<std::vector<std::uint8_t>&>(pixels_));
}

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  Asset::operator=(other);
  repeat = other.repeat;
  linear = other.linear;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels();
  // A painter still pending here would overwrite the copied pixels.
  painter_ = nullptr;
  ++version_;
  wholeVersion_ = version_;
  editCount_ = 0;
  return *this;
}

TexelRect TexelRect::united(const TexelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<std::uint8_t>& Texture::editPixels() {
  if (painter_) paintNow();
  ++version_;
  wholeVersion_ = version_;
  editCount_ = 0;
  return pixels_;
}

std::vector<std::uint8_t>& Texture::editPixels(const TexelRect& changed) {
  if (painter_) paintNow();
  ++version_;
  // Clipping works on corners: x -4 with width 10 becomes x 0 with width 6. A negative width ends
  // up empty.
  const int x0 = std::clamp(changed.x, 0, width_), y0 = std::clamp(changed.y, 0, height_);
  const int x1 = std::clamp(changed.x + changed.width, x0, width_),
            y1 = std::clamp(changed.y + changed.height, y0, height_);
  // With versions 2 to 9 stored, edit 10 merges 2 into 3. A caller at version 2 then gets a larger
  // rectangle, but misses nothing.
  if (editCount_ == kEdits) {
    edits_[1].rect = edits_[1].rect.united(edits_[0].rect);
    std::move(edits_.begin() + 1, edits_.end(), edits_.begin());
    --editCount_;
  }
  edits_[editCount_++] = {version_, {x0, y0, x1 - x0, y1 - y0}};
  return pixels_;
}

bool Texture::changedSince(std::uint64_t since, TexelRect& changed) const {
  // With the whole changed at 5 and parts at 6 and 7, since 4 gives false, 5 both parts, 6 only
  // the last, and 7 true with an empty rectangle.
  if (since < wholeVersion_) return false;
  changed = {};
  for (size_t i = 0; i < editCount_; ++i)
    if (edits_[i].version > since) changed = changed.united(edits_[i].rect);
  return true;
}

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint32_t rgba) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    // Red is the highest byte: 0xFF8000FF gives 255, 128, 0, 255.
    px[i] = static_cast<std::uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return std::make_shared<Texture>(width, height, std::move(px));
}

}  // namespace engine::gfx
