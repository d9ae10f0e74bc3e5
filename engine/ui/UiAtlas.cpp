/*
 * Packs UI textures into one shared texture, shelf by shelf. place() finds a source's slot by uid,
 * reserves room the first time, copies the pixels whenever the version differs from the one last
 * seen, and returns the offset and scale for its coordinates. Reserved room is not given back, so
 * the atlas only fills up; a source without a place keeps drawing from its own texture.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/Texture.h"

namespace engine::ui {
namespace {

// Wide enough for bilinear filtering at the first mipmap levels, and keeps every copy on a
// multiple of 4 pixels, so those levels average the same blocks as the source's own.
constexpr int kGutter = 4;
constexpr int kWhite = 8;  // the white block's side
constexpr int kLargest = UiAtlas::kHeight;

int roundUp4(int v) { return (v + 3) & ~3; }

// The second modulo is for negative coordinates, whose remainder is negative in C++: with size 10,
// -1 becomes 9 when repeating and 0 when clamping.
int wrapped(int v, int size, bool repeat) {
  if (repeat) return ((v % size) + size) % size;
  return std::clamp(v, 0, size - 1);
}

}  // namespace

UiAtlas& UiAtlas::current() {
  static UiAtlas atlas;
  return atlas;
}

UiAtlas::UiAtlas() {
  texture_ = std::make_shared<gfx::Texture>(
      kWidth, kHeight, std::vector<std::uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0));
  texture_->repeat = false;
  std::vector<std::uint8_t>& px = texture_->editPixels();
  for (int y = 0; y < kWhite; ++y) std::memset(&px[static_cast<size_t>(y) * kWidth * 4], 255, kWhite * 4);
  shelfX_ = kWhite;
  shelfHeight_ = kWhite;
  white_ = Vec2(kWhite * 0.5f / kWidth, kWhite * 0.5f / kHeight);
}

UiAtlas::~UiAtlas() = default;

// Fills a shelf from left to right, as high as its tallest entry, then starts the next one after
// it. A 30 x 10 source takes 40 x 20 with gutter and rounding; x and y return the corner inside
// the gutter.
bool UiAtlas::reserve(int width, int height, int& x, int& y) {
  const int w = roundUp4(width + 2 * kGutter), h = roundUp4(height + 2 * kGutter);
  if (shelfX_ + w > kWidth) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // Only the height can fail here: place() admits widths up to 1024, which fit an empty shelf even
  // with the gutter.
  if (shelfY_ + h > kHeight) return false;
  x = shelfX_ + kGutter;
  y = shelfY_ + kGutter;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

void UiAtlas::copy(const gfx::Texture& source, const Slot& slot) {
  const std::vector<std::uint8_t>& from = source.pixels();
  const int w = slot.width, h = slot.height;
  std::vector<std::uint8_t>& to =
      texture_->editPixels({slot.x - kGutter, slot.y - kGutter, w + 2 * kGutter, h + 2 * kGutter});
  // Starts at -kGutter to fill the rows around the slot too; reserve() kept that border free, so
  // the index stays inside the atlas.
  for (int y = -kGutter; y < h + kGutter; ++y) {
    const int sy = wrapped(y, h, source.repeat);
    std::uint8_t* row = &to[(static_cast<size_t>(slot.y + y) * kWidth + static_cast<size_t>(slot.x)) * 4];
    const std::uint8_t* fromRow = &from[static_cast<size_t>(sy) * static_cast<size_t>(w) * 4];
    std::memcpy(row, fromRow, static_cast<size_t>(w) * 4);
    for (int x = -kGutter; x < 0; ++x)
      std::memcpy(row + x * 4, fromRow + wrapped(x, w, source.repeat) * 4, 4);
    for (int x = w; x < w + kGutter; ++x)
      std::memcpy(row + x * 4, fromRow + wrapped(x, w, source.repeat) * 4, 4);
  }
}

AtlasPlace UiAtlas::placeOf(const gfx::Texture* source, const Slot& slot) const {
  if (!slot.placed) return {source, Vec2(0), Vec2(1)};
  const Vec2 k(1.0f / kWidth, 1.0f / kHeight);
  return {texture_.get(), Vec2(static_cast<float>(slot.x), static_cast<float>(slot.y)) * k,
          Vec2(static_cast<float>(slot.width), static_cast<float>(slot.height)) * k};
}

AtlasPlace UiAtlas::place(const gfx::Texture* source, bool uvsInside) {
  // The zero scale sends every coordinate to the centre of the white block, far enough from its
  // edges that filtering reads only white.
  if (!source) return {texture_.get(), white_, Vec2(0)};
  if (source == texture_.get() || !source->linear || !uvsInside) return {source, Vec2(0), Vec2(1)};
  if (source == lastSource_ && source->uid() == lastUid_ && source->version() == lastVersion_)
    return lastPlace_;
  Slot& slot = slots_[source->uid()];
  const int w = source->width(), h = source->height();
  // Zero marks a slot just created, so this needs sources whose versions are above zero. Room is
  // requested once; a source that was refused is not tried again.
  if (slot.version == 0) {
    slot.width = w;
    slot.height = h;
    slot.placed = w > 0 && h > 0 && w <= kLargest && h <= kLargest && reserve(w, h, slot.x, slot.y);
  }
  // The reserved area cannot hold another size without touching its neighbours, so a resized
  // source goes back to its own texture for good.
  if (slot.placed && (slot.width != w || slot.height != h)) slot.placed = false;
  if (slot.placed && slot.version != source->version()) copy(*source, slot);
  slot.version = source->version();
  lastSource_ = source;
  lastUid_ = source->uid();
  lastVersion_ = source->version();
  lastPlace_ = placeOf(source, slot);
  return lastPlace_;
}

}  // namespace engine::ui
