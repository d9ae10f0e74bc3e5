#pragma once
// Textures: RGBA8 pixels on the CPU, uploaded by the renderer on first use. Generated
// textures (noise, UI sprites, font atlases) and loaded ones are the same type.
//
// Texture coordinate (0, 0) is the top-left pixel (the first row of `pixels()`).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ValueTraits.h"

namespace engine::gfx {

/// A rectangle of texels, (x, y) its top-left one.
struct TexelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  /// The smallest rectangle holding both (an empty one holds nothing).
  TexelRect united(const TexelRect& o) const;
};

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
  const std::vector<std::uint8_t>& pixels() const {
    if (painter_) paintNow();
    return pixels_;
  }
  /// Pixels made when first needed: `paint` fills them in (the vector is already
  /// width * height * 4 bytes) the first time they are read, edited or copied, on the
  /// thread that does so; the version does not move. For a texture a run may never show
  /// (the sprite library's, in a run that draws nothing).
  void paintOnFirstUse(std::function<void(std::vector<std::uint8_t>&)> paint) { painter_ = std::move(paint); }
  /// For changing any pixel: the next upload sends the whole texture.
  std::vector<std::uint8_t>& editPixels();
  /// For changing only the pixels inside `changed` (clipped to the texture): an upload made
  /// before can send just the rectangles changed since.
  std::vector<std::uint8_t>& editPixels(const TexelRect& changed);
  /// The pixels that changed after version `since`, when only some did: false when all may
  /// have (an edit of the whole, or `since` older than the whole texture's last change).
  /// The rectangle may cover more than changed, never less.
  bool changedSince(std::uint64_t since, TexelRect& changed) const;
  std::uint64_t version() const { return version_; }
  /// Whether edits of parts came after the whole texture last changed: such a texture is
  /// likely to be edited in parts again.
  bool editedInParts() const { return version_ != wholeVersion_; }
  /// Unique per texture object in this process (copies get their own), so caches keyed
  /// by address can tell a new texture from a freed one.
  std::uint64_t uid() const { return uid_; }

  bool repeat = true;  // wrap mode: repeat or clamp
  bool linear = true;  // filtering: linear or nearest

 private:
  void paintNow() const;

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  mutable std::function<void(std::vector<std::uint8_t>&)> painter_;
  std::uint64_t version_ = 1;
  std::uint64_t uid_ = 0;
  // The partial edits since the whole texture last changed (version wholeVersion_), oldest
  // first; when they run out of room the oldest two merge into one under the newer version.
  struct Edit {
    std::uint64_t version = 0;
    TexelRect rect;
  };
  static constexpr size_t kEdits = 8;
  std::array<Edit, kEdits> edits_{};
  size_t editCount_ = 0;
  std::uint64_t wholeVersion_ = 1;
};

}  // namespace engine::gfx
