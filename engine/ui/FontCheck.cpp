#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace engine::ui {
namespace {

// Big-endian reads at offsets the caller has checked.
struct Bytes {
  const unsigned char* data;
  std::uint64_t size;

  bool has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
  std::uint16_t u16(std::uint64_t o) const { return static_cast<std::uint16_t>(data[o] << 8 | data[o + 1]); }
  std::int16_t s16(std::uint64_t o) const { return static_cast<std::int16_t>(u16(o)); }
  std::uint32_t u32(std::uint64_t o) const {
    return std::uint32_t(data[o]) << 24 | std::uint32_t(data[o + 1]) << 16 | std::uint32_t(data[o + 2]) << 8 |
           data[o + 3];
  }
};

struct Table {
  std::uint64_t offset = 0, length = 0;
};

// Compound glyphs name other glyphs; stb_truetype follows them recursively.
constexpr int kMaxCompoundDepth = 16;
// A glyph's box, in ems: the atlas baker packs every glyph at up to 128 pixels into at most
// 4096, and its rectangle packer does not survive a glyph wider than the atlas.
constexpr int kMaxGlyphEms = 30;
// The rasteriser draws a glyph into a bitmap the size of the glyph's box and asserts that
// every edge lies inside it: every point (compound parts placed) must lie in the box.
// An outline without points has the empty (inverted) extent.
struct Extent {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  bool inside(const Extent& box) const {
    return x0 >= box.x0 && y0 >= box.y0 && x1 <= box.x1 && y1 <= box.y1;
  }
};

class Checker {
 public:
  Checker(const unsigned char* data, std::size_t size) : b_{data, size} {}

  bool run(std::string& error) {
    if (!directory() || !metrics() || !characterMap() || !glyphs()) {
      error = "not a usable TrueType font: " + why_;
      return false;
    }
    return true;
  }

 private:
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  bool directory() {
    if (!b_.has(0, 12)) return fail("too short for a font");
    const std::uint32_t version = b_.u32(0);
    if (version == 0x74746366) return fail("a font collection (one face is wanted)");
    if (version == 0x4F54544F) return fail("CFF outlines (TrueType outlines are wanted)");
    if (version != 0x00010000 && version != 0x74727565) return fail("no TrueType header");
    const std::uint16_t count = b_.u16(4);
    if (!b_.has(12, 16ull * count)) return fail("the table directory reaches past the end");
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint64_t at = 12 + 16ull * i;
      const std::string tag(reinterpret_cast<const char*>(b_.data + at), 4);
      const Table t{b_.u32(at + 8), b_.u32(at + 12)};
      if (!b_.has(t.offset, t.length)) return fail("table \"" + tag + "\" reaches past the end");
      tables_.emplace(tag, t);  // the first of a tag, as the reader takes it
    }
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"})
      if (!tables_.count(tag)) return fail(std::string("no \"") + tag + "\" table");
    return true;
  }

  bool metrics() {
    const Table head = tables_["head"], hhea = tables_["hhea"], maxp = tables_["maxp"],
                hmtx = tables_["hmtx"];
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return fail("a header table is too short");
    unitsPerEm_ = b_.u16(head.offset + 18);
    if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) return fail("units per em outside 16 to 16384");
    locFormat_ = b_.s16(head.offset + 50);
    if (locFormat_ != 0 && locFormat_ != 1) return fail("unknown glyph location format");
    glyphCount_ = b_.u16(maxp.offset + 4);
    const std::uint16_t longMetrics = b_.u16(hhea.offset + 34);
    if (glyphCount_ == 0 || longMetrics == 0 || longMetrics > glyphCount_)
      return fail("bad glyph or metric counts");
    if (hmtx.length < 4ull * longMetrics + 2ull * (glyphCount_ - longMetrics))
      return fail("the metrics table is short");
    return true;
  }

  bool glyphIndex(std::uint64_t glyph) {
    if (glyph < glyphCount_) return true;
    return fail("the character map names glyph " + std::to_string(glyph) + " of " +
                std::to_string(glyphCount_));
  }

  // The subtable the reader picks: the last Unicode one (platform 0, or Windows with a
  // Unicode encoding).
  bool characterMap() {
    const Table cmap = tables_["cmap"];
    if (cmap.length < 4) return fail("the character map is too short");
    const std::uint16_t count = b_.u16(cmap.offset + 2);
    if (cmap.length < 4 + 8ull * count) return fail("the character map's records reach past it");
    std::uint64_t chosen = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint64_t record = cmap.offset + 4 + 8ull * i;
      const std::uint16_t platform = b_.u16(record), encoding = b_.u16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = record;
    }
    if (!chosen) return fail("no Unicode character map");
    const std::uint64_t rel = b_.u32(chosen + 4);
    if (rel + 4 > cmap.length) return fail("the character map's subtable lies outside it");
    const std::uint64_t at = cmap.offset + rel, room = cmap.length - rel;
    switch (b_.u16(at)) {
      case 0: {
        // The reader takes the subtable's own length for how many codes it maps.
        const std::uint64_t length = b_.u16(at + 2);
        if (room < 262 || length < 262) return fail("a short format 0 character map");
        if (length > room) return fail("the format 0 character map reaches past its table");
        for (std::uint64_t c = 0; c + 6 < length; ++c)
          if (!glyphIndex(b_.data[at + 6 + c])) return false;
        return true;
      }
      case 4:
        return format4(at, room);
      case 6: {
        if (room < 10) return fail("a short format 6 character map");
        const std::uint16_t entries = b_.u16(at + 8);
        if (room < 10 + 2ull * entries) return fail("a short format 6 character map");
        for (std::uint16_t i = 0; i < entries; ++i)
          if (!glyphIndex(b_.u16(at + 10 + 2ull * i))) return false;
        return true;
      }
      case 12:
      case 13: {
        if (room < 16) return fail("a short character map");
        const std::uint64_t groups = b_.u32(at + 12);
        if (groups > (room - 16) / 12) return fail("the character map's groups reach past it");
        for (std::uint64_t g = 0; g < groups; ++g) {
          const std::uint64_t at2 = at + 16 + 12 * g;
          const std::uint64_t first = b_.u32(at2), last = b_.u32(at2 + 4), glyph = b_.u32(at2 + 8);
          if (last < first) return fail("a character group ends before it starts");
          if (!glyphIndex(b_.u16(at) == 12 ? glyph + (last - first) : glyph)) return false;
        }
        return true;
      }
      default:
        return fail("an unsupported character map format");
    }
  }

  // Format 4 is read by a binary search steered by the table's own search fields and by
  // offsets into its glyph list: all of them must be what the segment count implies.
  bool format4(std::uint64_t at, std::uint64_t room) {
    if (room < 16) return fail("a short format 4 character map");
    const std::uint64_t length = b_.u16(at + 2);
    if (length > room) return fail("the format 4 character map reaches past its table");
    const std::uint32_t segX2 = b_.u16(at + 6), segments = segX2 / 2;
    if (segments == 0 || segX2 % 2) return fail("a format 4 character map without segments");
    if (length < 16 + 8ull * segments) return fail("a short format 4 character map");
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    if (b_.u16(at + 8) != 2 * power || b_.u16(at + 10) != log || b_.u16(at + 12) != segX2 - 2 * power)
      return fail("format 4 search fields that do not match its segments");
    const std::uint64_t ends = at + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
                        ranges = deltas + segX2;
    if (b_.u16(ends + 2ull * (segments - 1)) != 0xFFFF)
      return fail("a format 4 character map not ending at U+FFFF");
    for (std::uint32_t s = 0; s < segments; ++s) {
      const std::uint32_t start = b_.u16(starts + 2ull * s), end = b_.u16(ends + 2ull * s);
      const std::uint16_t range = b_.u16(ranges + 2ull * s);
      if (end < start) continue;  // never matched: the search finds no code in it
      if (range == 0) {
        const std::uint16_t delta = b_.u16(deltas + 2ull * s);
        for (std::uint32_t c = start; c <= end; ++c)
          if (!glyphIndex(static_cast<std::uint16_t>(c + delta))) return false;
        continue;
      }
      const std::uint64_t first = ranges + 2ull * s + range;
      if (first + 2ull * (end - start) + 2 > at + length)
        return fail("a format 4 glyph list reaches past its table");
      for (std::uint32_t c = start; c <= end; ++c)
        if (!glyphIndex(b_.u16(first + 2ull * (c - start)))) return false;
    }
    return true;
  }

  bool glyphs() {
    const Table loca = tables_["loca"], glyf = tables_["glyf"];
    const std::uint64_t entry = locFormat_ == 0 ? 2 : 4;
    if (loca.length < entry * (glyphCount_ + 1ull)) return fail("the glyph locations are short");
    starts_.resize(glyphCount_ + 1u);
    for (std::uint32_t g = 0; g <= glyphCount_; ++g) {
      const std::uint64_t at = loca.offset + entry * g;
      starts_[g] = locFormat_ == 0 ? 2ull * b_.u16(at) : b_.u32(at);
      if (starts_[g] > glyf.length || (g > 0 && starts_[g] < starts_[g - 1]))
        return fail("a glyph location out of order");
    }
    glyf_ = glyf.offset;
    depth_.assign(glyphCount_, -1);
    extent_.assign(glyphCount_, Extent{});
    for (std::uint32_t g = 0; g < glyphCount_; ++g)
      if (!outline(g, 0)) return false;
    return true;
  }

  // The reader's walk over a simple glyph's contours: where a contour starts on a point off
  // the curve it takes its start from the point after it (and skips that point when it is on
  // the curve, which can also step over the next contour's start). A contour that starts off
  // the curve on the glyph's last point has no point after it: the reader takes one from the
  // memory past its point list, whatever an earlier glyph or font left there, and the
  // rasteriser then meets an edge outside the glyph's box.
  bool contourStarts(std::uint32_t g, std::uint64_t at, const std::vector<unsigned char>& flags) {
    const std::uint64_t points = flags.size();
    std::uint64_t nextStart = 0, contour = 0;
    for (std::uint64_t i = 0; i < points; ++i) {
      if (i != nextStart) continue;
      if (!(flags[i] & 1)) {
        if (i + 1 == points)
          return fail("glyph " + std::to_string(g) +
                      "'s last contour starts off the curve on its last point");
        if (flags[i + 1] & 1) ++i;
      }
      nextStart = 1ull + b_.u16(at + 10 + 2 * contour);
      ++contour;
    }
    return true;
  }

  // Whether glyph `g` reads inside its bytes, and (compound) every glyph it names too.
  bool outline(std::uint32_t g, int depth) {
    if (depth > kMaxCompoundDepth) return fail("compound glyphs nested too deep or in a cycle");
    if (depth_[g] == -2) return true;  // checked
    if (depth_[g] >= 0) return fail("compound glyphs in a cycle");
    const std::uint64_t at = glyf_ + starts_[g], length = starts_[g + 1] - starts_[g];
    if (length == 0) return depth_[g] = -2, true;  // an empty glyph is not read
    if (length < 10) return fail("glyph " + std::to_string(g) + " is too short");
    const int xMin = b_.s16(at + 2), yMin = b_.s16(at + 4), xMax = b_.s16(at + 6), yMax = b_.s16(at + 8);
    if (xMin > xMax || yMin > yMax || xMax - xMin > kMaxGlyphEms * unitsPerEm_ ||
        yMax - yMin > kMaxGlyphEms * unitsPerEm_)
      return fail("glyph " + std::to_string(g) + " has a box that is inside out or too large");
    const Extent box{static_cast<double>(xMin), static_cast<double>(yMin), static_cast<double>(xMax),
                     static_cast<double>(yMax)};
    const std::int16_t contours = b_.s16(at);
    if (contours > 0) {
      std::uint64_t p = 10 + 2ull * static_cast<std::uint64_t>(contours);
      if (p + 2 > length) return fail("glyph " + std::to_string(g) + "'s contours reach past it");
      std::uint32_t previous = 0;
      for (int c = 0; c < contours; ++c) {
        const std::uint32_t last = b_.u16(at + 10 + 2ull * static_cast<unsigned>(c));
        if (c > 0 && last < previous) return fail("glyph " + std::to_string(g) + "'s contours out of order");
        previous = last;
      }
      const std::uint64_t points = previous + 1ull;
      p += 2 + b_.u16(at + p);  // the instructions
      // Flags first (a repeat flag takes a count byte), then x and y of every point in one
      // or two bytes (or none) as its flag says.
      std::vector<unsigned char> flags;
      flags.reserve(points);
      while (flags.size() < points) {
        if (p >= length) return fail("glyph " + std::to_string(g) + "'s flags reach past it");
        const unsigned char f = b_.data[at + p++];
        std::uint64_t repeat = 0;
        if (f & 8) {
          if (p >= length) return fail("glyph " + std::to_string(g) + "'s flags reach past it");
          repeat = b_.data[at + p++];
        }
        for (std::uint64_t k = 0; k <= repeat && flags.size() < points; ++k) flags.push_back(f);
      }
      if (!contourStarts(g, at, flags)) return false;
      std::uint64_t need = p;
      for (const unsigned char f : flags)
        need += ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
      if (need > length) return fail("glyph " + std::to_string(g) + "'s points reach past it");
      // The points themselves: deltas in one byte (its sign in the flag) or two.
      Extent reached;
      for (int axis = 0; axis < 2; ++axis) {
        const unsigned shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
        long v = 0;
        for (const unsigned char f : flags) {
          if (f & shortBit) {
            const long d = b_.data[at + p++];
            v += (f & sameBit) ? d : -d;
          } else if (!(f & sameBit)) {
            v += b_.s16(at + p);
            p += 2;
          }
          double& lo = axis ? reached.y0 : reached.x0;
          double& hi = axis ? reached.y1 : reached.x1;
          lo = std::min(lo, static_cast<double>(v));
          hi = std::max(hi, static_cast<double>(v));
        }
      }
      if (!reached.inside(box)) return fail("glyph " + std::to_string(g) + " has points outside its box");
      extent_[g] = reached;
    } else if (contours < 0) {
      depth_[g] = depth;
      Extent parts;
      std::uint64_t p = 10;
      for (bool more = true; more;) {
        if (p + 4 > length) return fail("glyph " + std::to_string(g) + "'s parts reach past it");
        const std::uint16_t flags = b_.u16(at + p);
        const std::int16_t part = b_.s16(at + p + 2);
        p += 4;
        // Parts placed by matching points are not read by the rasteriser.
        if (!(flags & 2)) return fail("glyph " + std::to_string(g) + " places a part by points");
        if (p + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0) > length)
          return fail("glyph " + std::to_string(g) + "'s parts reach past it");
        // The part's placement as the reader applies it: x' = m (a x + c y + e),
        // y' = n (b x + d y + f), with m and n the lengths of the matrix's columns.
        double e = 0, f = 0, a = 1, bb = 0, c = 0, d = 1;
        if (flags & 1) {
          e = b_.s16(at + p), f = b_.s16(at + p + 2);
          p += 4;
        } else {
          e = static_cast<signed char>(b_.data[at + p]), f = static_cast<signed char>(b_.data[at + p + 1]);
          p += 2;
        }
        const auto f2dot14 = [&](std::uint64_t o) { return b_.s16(at + o) / 16384.0; };
        if (flags & 8) {
          a = d = f2dot14(p);
          p += 2;
        } else if (flags & 64) {
          a = f2dot14(p), d = f2dot14(p + 2);
          p += 4;
        } else if (flags & 128) {
          a = f2dot14(p), bb = f2dot14(p + 2), c = f2dot14(p + 4), d = f2dot14(p + 6);
          p += 8;
        }
        if (p > length) return fail("glyph " + std::to_string(g) + "'s parts reach past it");
        if (part < 0 || static_cast<std::uint32_t>(part) >= glyphCount_)
          return fail("glyph " + std::to_string(g) + " names a part that is no glyph");
        if (!outline(static_cast<std::uint32_t>(part), depth + 1)) return false;
        const double m = std::sqrt(a * a + bb * bb), n = std::sqrt(c * c + d * d);
        const Extent& q = extent_[part];
        const bool placesPoints = q.x0 <= q.x1;  // a part without points places nothing
        for (const double x : {q.x0, q.x1})
          for (const double y : {q.y0, q.y1}) {
            if (!placesPoints) break;
            const double px = m * (a * x + c * y + e), py = n * (bb * x + d * y + f);
            parts = {std::min(parts.x0, px), std::min(parts.y0, py), std::max(parts.x1, px),
                     std::max(parts.y1, py)};
          }
        if (!parts.inside(box)) return fail("glyph " + std::to_string(g) + " has parts outside its box");
        more = (flags & 32) != 0;
      }
      extent_[g] = parts;
    }
    depth_[g] = -2;
    return true;
  }

  Bytes b_;
  std::map<std::string, Table> tables_;
  std::string why_;
  int locFormat_ = 0;
  int unitsPerEm_ = 0;
  std::uint32_t glyphCount_ = 0;
  std::uint64_t glyf_ = 0;
  std::vector<std::uint64_t> starts_;
  std::vector<int> depth_;      // -1 unseen, -2 checked, else the depth it is being checked at
  std::vector<Extent> extent_;  // where a checked glyph's points lie, parts placed
};

}  // namespace

bool checkTrueType(const unsigned char* data, std::size_t size, std::string& error) {
  return Checker(data, size).run(error);
}

}  // namespace engine::ui
