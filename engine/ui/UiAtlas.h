#pragma once
// One texture the UI draws from: images and glyph atlases are copied into it on first use,
// and plain (untextured) triangles sample a white block of it, so consecutive UI triangles
// share a texture and the overlay merges them into one draw call. Internal to engine/ui;
// DrawBatch maps every texture coordinate through it.
//
// What is drawn stays the same: each copy is surrounded by a gutter that repeats the
// source's edge as its own wrap mode would (clamp or repeat), so filtering at the edges
// reads what it read before. A source is drawn from its own texture when the atlas cannot
// stand in for it: nearest filtering, coordinates outside 0..1, larger than the atlas is
// high, or no room left. A source whose pixels change (a new version) is copied again.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {

/// Where a source's texture coordinates land: `texture` at offset + uv · scale.
struct AtlasPlace {
  const gfx::Texture* texture = nullptr;
  Vec2 offset{0};
  Vec2 scale{1};
  Vec2 apply(Vec2 uv) const { return offset + uv * scale; }
};

class UiAtlas {
 public:
  // The game's screens use about 2048 x 1000 of it (sprites and the text sizes they show).
  static constexpr int kWidth = 2048, kHeight = 1024;

  /// The atlas of the running program.
  static UiAtlas& current();
  UiAtlas();
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  /// Where to draw `source` (null: plain white) from, for coordinates that stay within 0..1
  /// when `uvsInside`.
  AtlasPlace place(const gfx::Texture* source, bool uvsInside);
  const gfx::Texture& texture() const { return *texture_; }

 private:
  struct Slot {
    int x = 0, y = 0, width = 0, height = 0;  // the source's pixels, inside the gutter
    std::uint64_t version = 0;
    bool placed = false;  // false: drawn from its own texture
  };
  bool reserve(int width, int height, int& x, int& y);
  void copy(const gfx::Texture& source, const Slot& slot);
  AtlasPlace placeOf(const gfx::Texture* source, const Slot& slot) const;

  std::shared_ptr<gfx::Texture> texture_;
  std::unordered_map<std::uint64_t, Slot> slots_;  // by the source's uid
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  Vec2 white_{0};  // the white block's centre, in texture coordinates
  // Labels ask for one source many times in a row; uid and version tell a new texture at a
  // freed one's address, or changed pixels.
  const gfx::Texture* lastSource_ = nullptr;
  std::uint64_t lastUid_ = 0, lastVersion_ = 0;
  AtlasPlace lastPlace_;
};

}  // namespace engine::ui
