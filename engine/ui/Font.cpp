/*
 * Turns TrueType bytes into text measurements and glyph textures, and UTF-8 text into the
 * codepoints both are looked up by. Loading checks the bytes, keeps them and records the scale
 * that advances and vertical metrics share. An atlas request is rounded up to a listed pixel size,
 * then served from memory, from the disk cache or by a fresh packing, in that order. A face whose
 * font did not load still answers, with zero advances and a blank one-pixel atlas, so callers need
 * no separate path.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/DiskCache.h"
#include "engine/core/Log.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/FontCheck.h"

namespace engine::ui {
namespace {

// Printable ASCII, Latin-1 and the punctuation and symbols game texts use.
std::vector<int> atlasCodepoints() {
  // The ranges leave out the control codes 127 to 159, and the test in GlyphAtlas::glyph must skip
  // the same ones. With the 17 symbols this gives 95 + 96 + 17 = 208 codepoints. bakedAtlas pairs
  // entry i with packed glyph i, so order matters too.
  std::vector<int> cps;
  for (int c = 32; c < 127; ++c) cps.push_back(c);
  for (int c = 160; c < 256; ++c) cps.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                0x2192, 0x2193, 0x2605, 0x2713, 0x2715, 0xFFFD})
    cps.push_back(c);
  return cps;
}

}  // namespace

struct FontFace::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1;  // font units to em 1
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

bool FontFace::load(const std::string& path, std::string& error) {
  std::string bytes;
  if (!Assets::readFile(path, "font file " + path, bytes, error, Assets::kMaxFontBytes)) return false;
  return loadBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), path, error);
}

bool FontFace::loadBytes(std::vector<unsigned char> bytes, const std::string& shownName, std::string& error) {
  // Cleared first, so a failing return below leaves the face invalid.
  valid_ = false;
  // stb_truetype follows the file's offsets unchecked: it sees only a font that passed.
  if (!checkTrueType(bytes.data(), bytes.size(), error)) return error = shownName + ": " + error, false;
  // The bytes move in before stbtt_InitFont because info keeps a pointer into them: they must stay
  // in place while info is used.
  impl_->data = std::move(bytes);
  fontHash_ = 0;
  const int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
    return error = "not a TrueType font: " + shownName, false;
  // One divided by the font's units per em: with 2048 units, an advance of 1024 becomes 0.5.
  impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * impl_->emScale;
  descent_ = static_cast<float>(-descent) * impl_->emScale;
  lineGap_ = static_cast<float>(gap) * impl_->emScale;
  // -1 marks an advance not measured yet; 0 could not, being a real width.
  latinAdvance_.fill(-1);
  valid_ = true;
  return true;
}

float FontFace::advance(std::uint32_t cp) const {
  if (!valid_) return 0;
  float* slot = nullptr;
  if (cp < latinAdvance_.size()) {
    if (latinAdvance_[cp] >= 0) return latinAdvance_[cp];
    slot = &latinAdvance_[cp];
  } else if (auto it = otherAdvance_.find(cp); it != otherAdvance_.end()) {
    return it->second;
  }
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  const float a = static_cast<float>(adv) * impl_->emScale;
  if (slot)
    *slot = a;
  else
    otherAdvance_.emplace(cp, a);
  return a;
}

const std::vector<int>& FontFace::bakeSizes() {
  static const std::vector<int> sizes{12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128};
  return sizes;
}

const BakedGlyph& GlyphAtlas::glyph(std::uint32_t cp) const {
  // Code 0x85 is below 256 but not baked, so its latin_ entry is an empty box. The range test
  // sends it on to other_, where the search fails and '?' is returned.
  if (cp < latin_.size() && (cp >= 32 && (cp < 127 || cp >= 160))) return latin_[cp];
  auto it = other_.find(cp);
  return it != other_.end() ? it->second : latin_['?'];
}

const GlyphAtlas& FontFace::atlasFor(float pixels) {
  // The kept pointer survives growth of atlases_, since that vector holds unique_ptrs and the
  // atlases themselves do not move.
  if (pixels == lastPixels_ && lastAtlas_) return *lastAtlas_;
  const GlyphAtlas& a = bakedAtlas(pixels);
  lastPixels_ = pixels;
  lastAtlas_ = &a;
  return a;
}

const GlyphAtlas& FontFace::bakedAtlas(float pixels) {
  const auto& sizes = bakeSizes();
  // The scan relies on the sizes being in ascending order: 17 pixels gives 20, and 200 keeps the
  // largest, 128.
  int px = sizes.back();
  for (int s : sizes)
    if (static_cast<float>(s) >= pixels) {
      px = s;
      break;
    }
  for (const auto& a : atlases_)
    if (a->pixelSize_ == px) return *a;

  auto atlas = std::make_unique<GlyphAtlas>();
  atlas->pixelSize_ = px;
  const std::vector<int> cps = atlasCodepoints();
  std::vector<stbtt_packedchar> packed(cps.size());
  std::vector<unsigned char> alpha;
  int w = 256, h = 256;
  // Start near the glyphs' total area and grow until everything fits.
  while (static_cast<float>(w) * static_cast<float>(h) < static_cast<float>(cps.size()) * px * px * 0.9f) {
    // At 32 pixels the goal is 208 * 32 * 32 * 0.9, about 191,693, so 256x256 grows to 512x256 and
    // then stops at 512x512.
    if (w <= h)
      w *= 2;
    else
      h *= 2;
  }
  // The packing is the same for the same font file, size and glyphs: later runs take it
  // from the disk cache (some milliseconds per size on the first frame).
  std::uint64_t key = 0;
  if (valid_) {
    if (!fontHash_) fontHash_ = DiskCache::hash(impl_->data.data(), impl_->data.size());
    // Each hash feeds the next, so the key depends on the font bytes, the codepoint list, the
    // record size and the pixel size. The raw stbtt_packedchar records are saved as they lie in
    // memory, hence their size in the key.
    key = DiskCache::hash(cps.data(), cps.size() * sizeof(int), fontHash_);
    const std::size_t layout[2] = {sizeof(stbtt_packedchar), static_cast<std::size_t>(px)};
    key = DiskCache::hash(layout, sizeof(layout), key);
  }
  bool cached = false;
  if (std::string saved; valid_ && DiskCache::read("glyphs", key, saved)) {
    int size[2];
    const size_t glyphBytes = packed.size() * sizeof(stbtt_packedchar);
    // An entry is width and height, then the glyph records, then one alpha byte per pixel.
    // Checking this minimum first keeps the subtraction below from wrapping around.
    if (saved.size() >= sizeof(size) + glyphBytes) {
      std::memcpy(size, saved.data(), sizeof(size));
      const size_t pixels = saved.size() - sizeof(size) - glyphBytes;
      if (size[0] > 0 && size[1] > 0 &&
          static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) == pixels) {
        w = size[0];
        h = size[1];
        std::memcpy(packed.data(), saved.data() + sizeof(size), glyphBytes);
        alpha.assign(saved.begin() + static_cast<std::ptrdiff_t>(sizeof(size) + glyphBytes), saved.end());
        cached = true;
      }
    }
  }
  for (bool done = !valid_ || cached; !done;) {
    alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    stbtt_pack_context pc;
    stbtt_PackBegin(&pc, alpha.data(), w, h, 0, 1, nullptr);
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes px the em size; a plain positive number would mean the height from
    // ascent to descent.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(px));
    range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    // A failed packing starts over on a cleared, doubled bitmap, 512x512 becoming 1024x512. Growth
    // ends once the width reaches 4096, whether or not everything fitted.
    if (ok || w >= 4096) {
      done = true;
    } else if (w <= h) {
      w *= 2;
    } else {
      h *= 2;
    }
  }
  if (!valid_) w = h = 1, alpha.assign(1, 0);
  // The packing starts from a generous estimate; the rows below the lowest glyph (and its
  // padding) are empty, and the UI atlas has room for more sizes without them.
  int used = 1;
  for (size_t i = 0; valid_ && i < cps.size(); ++i) used = std::max(used, static_cast<int>(packed[i].y1) + 1);
  // Alpha is stored row by row, so shortening it drops only bottom rows and glyph positions stay
  // right. Trimming before the save means the cache holds the trimmed height.
  if (used < h) h = used, alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (valid_ && !cached) {
    const int size[2] = {w, h};
    std::string saved(reinterpret_cast<const char*>(size), sizeof(size));
    saved.append(reinterpret_cast<const char*>(packed.data()), packed.size() * sizeof(stbtt_packedchar));
    saved.append(reinterpret_cast<const char*>(alpha.data()), alpha.size());
    DiskCache::write("glyphs", key, saved);
  }

  std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
  // Colour stays white and only alpha carries coverage.
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  atlas->texture_ = std::make_shared<gfx::Texture>(w, h, std::move(rgba));
  atlas->texture_->repeat = false;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (size_t i = 0; valid_ && i < cps.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    BakedGlyph g;
    // Divides by the trimmed height, so this must follow the trim: y 50 of 200 rows is 0.25.
    g.uv = {p.x0 / fw, p.y0 / fh, p.x1 / fw, p.y1 / fh};
    g.box = {p.xoff, p.yoff, p.xoff2, p.yoff2};
    const auto cp = static_cast<std::uint32_t>(cps[i]);
    if (cp < atlas->latin_.size())
      atlas->latin_[cp] = g;
    else
      atlas->other_.emplace(cp, g);
  }
  atlases_.push_back(std::move(atlas));
  return *atlases_.back();
}

FontFace& fontFace(bool bold) {
  struct Faces {
    FontFace regular, bold;
    Faces() {
      const char* fallbackDir = "/usr/share/fonts/truetype/dejavu/";
      auto open = [&](FontFace& f, const char* built, const char* file) {
        std::string error;
        if (f.load(built, error)) return;
        std::string second;
        if (f.load(std::string(fallbackDir) + file, second)) return;
        // Reports the first path's error, not the fallback's. The face stays invalid but is still
        // returned by reference.
        log::error("ui: {}; text in this style draws nothing (install fonts-dejavu-core)", error);
      };
      open(regular, ORE_FONT_REGULAR_PATH, "DejaVuSans.ttf");
      open(this->bold, ORE_FONT_BOLD_PATH, "DejaVuSans-Bold.ttf");
    }
  };
  static Faces faces;
  return bold ? faces.bold : faces.regular;
}

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes to follow; -1 is a stray continuation
    // byte or an impossible lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // For E2 82 AC the lead leaves 2, then 0x82, then 0x20AC, the euro sign.
    std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is given up, so E2 41 42 yields U+FFFD, A and B.
    if (!good) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine::ui
