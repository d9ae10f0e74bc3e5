#pragma once
// The UI's fonts: DejaVu Sans and DejaVu Sans Bold, read at run time from the system's
// font folder (never shipped with the content), measured from their outlines and drawn
// from glyph atlases baked with stb_truetype at a few pixel sizes, each on first use.
//
// Sizes are em sizes. Measuring is exact at any size; drawing picks the smallest baked
// size at or above the size on screen, so glyphs are only ever scaled down a little.
// Italic is a slant of the upright face. When a font file is missing, one error line is
// logged and text measures empty and draws nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

inline bool isBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
inline bool isItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }

/// A glyph of a baked atlas: its texture region and its box around the pen position at the
/// atlas's pixel size (y down, from the baseline).
struct BakedGlyph {
  Vec4 uv{0};
  Vec4 box{0};  // x0, y0, x1, y1
};

class GlyphAtlas {
 public:
  int pixelSize() const { return pixelSize_; }
  const gfx::Texture* texture() const { return texture_.get(); }
  /// The glyph for a codepoint; '?' for codepoints the atlas does not hold.
  const BakedGlyph& glyph(std::uint32_t codepoint) const;

 private:
  friend class FontFace;
  int pixelSize_ = 0;
  std::shared_ptr<gfx::Texture> texture_;
  std::array<BakedGlyph, 256> latin_{};
  std::unordered_map<std::uint32_t, BakedGlyph> other_;
};

class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// Reads a font file (a regular file of at most Assets::kMaxFontBytes) and loadBytes it.
  bool load(const std::string& path, std::string& error);
  /// Takes a TrueType font's bytes once checkTrueType passes them; `shownName` starts errors.
  bool loadBytes(std::vector<unsigned char> bytes, const std::string& shownName, std::string& error);
  bool valid() const { return valid_; }

  /// Horizontal advance of a codepoint at em size 1.
  float advance(std::uint32_t codepoint) const;
  /// Ascent (above the baseline, positive), descent (below, positive) and line gap at em 1.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }

  /// The atlas baked at the smallest listed pixel size at or above `pixels`.
  const GlyphAtlas& atlasFor(float pixels);
  /// The pixel sizes atlases are baked at.
  static const std::vector<int>& bakeSizes();

 private:
  const GlyphAtlas& bakedAtlas(float pixels);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool valid_ = false;
  std::uint64_t fontHash_ = 0;  // of the font file's bytes: the glyph atlases' disk cache key
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  mutable std::array<float, 256> latinAdvance_{};
  mutable std::unordered_map<std::uint32_t, float> otherAdvance_;
  std::vector<std::unique_ptr<GlyphAtlas>> atlases_;
  float lastPixels_ = -1;  // the last request, as labels ask for one size many times
  const GlyphAtlas* lastAtlas_ = nullptr;
};

/// The regular and bold faces, loaded on first use.
FontFace& fontFace(bool bold);

/// UTF-8 to codepoints; malformed bytes become U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::FontStyle> {
  using E = engine::ui::FontStyle;
  static constexpr std::array<std::pair<std::string_view, E>, 4> values{
      {{"Normal", E::Normal}, {"Bold", E::Bold}, {"Italic", E::Italic}, {"BoldAndItalic", E::BoldAndItalic}}};
};
