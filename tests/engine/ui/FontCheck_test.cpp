// Damaged fonts are refused before stb_truetype reads them; the shipped faces pass.
#include "engine/ui/FontCheck.h"

#include <gtest/gtest.h>
#include <stb_truetype.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Texture.h"
#include "engine/ui/Font.h"

namespace engine::ui {
namespace {

using Bytes = std::vector<unsigned char>;
const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Bytes readFont(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t get(const Bytes& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}
void put(Bytes& b, size_t at, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8)
    b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v);
}
// Where a table starts, from the font's own directory.
size_t table(const Bytes& b, const char* tag) {
  for (std::uint32_t i = 0; i < get(b, 4, 2); ++i)
    if (std::string(b.begin() + 12 + 16 * i, b.begin() + 16 + 16 * i) == tag)
      return get(b, 12 + 16 * i + 8, 4);
  ADD_FAILURE() << "no " << tag;
  return 0;
}
// Where glyph `glyph` starts in the file and where the next one starts.
std::pair<size_t, size_t> glyphAt(const Bytes& b, std::uint32_t glyph) {
  const size_t loca = table(b, "loca"), glyf = table(b, "glyf");
  const bool longOffsets = get(b, table(b, "head") + 50, 2) == 1;
  const auto start = [&](std::uint32_t g) {
    return glyf + (longOffsets ? get(b, loca + 4 * g, 4) : 2 * get(b, loca + 2 * g, 2));
  };
  return {start(glyph), start(glyph + 1)};
}
// The first compound glyph (a part list instead of contours) and where it starts.
size_t compoundGlyph(const Bytes& b, std::uint32_t& glyph) {
  for (glyph = 0; glyph < get(b, table(b, "maxp") + 4, 2); ++glyph) {
    const auto [at, next] = glyphAt(b, glyph);
    if (next > at && static_cast<std::int16_t>(get(b, at, 2)) < 0) return at;
  }
  ADD_FAILURE() << "no compound glyph";
  return 0;
}

TEST(FontCheck, TheShippedFacesPass) {
  for (const char* path : {kRegular, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no DejaVu font";
    const Bytes font = readFont(path);
    std::string error;
    EXPECT_TRUE(checkTrueType(font.data(), font.size(), error)) << path << ": " << error;
  }
}

TEST(FontCheck, DamagedFontsAreRefusedBeforeTheyAreRead) {
  if (!std::filesystem::exists(kRegular)) GTEST_SKIP() << "no DejaVu font";
  const Bytes good = readFont(kRegular);
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* error;  // after "not a usable TrueType font: "
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "too short for a font"},
      {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "table \""},
      {"a collection", [](Bytes& b) { put(b, 0, 0x74746366, 4); }, "a font collection"},
      {"CFF outlines", [](Bytes& b) { put(b, 0, 0x4F54544F, 4); }, "CFF outlines"},
      {"a directory of 65535 tables", [](Bytes& b) { put(b, 4, 0xFFFF, 2); },
       "the table directory reaches past the end"},
      {"a table far past the end", [](Bytes& b) { put(b, 12 + 8, 0xFFFFFF00u, 4); }, "table \""},
      {"an unknown location format", [](Bytes& b) { put(b, table(b, "head") + 50, 7, 2); },
       "unknown glyph location format"},
      {"no long metrics", [](Bytes& b) { put(b, table(b, "hhea") + 34, 0, 2); },
       "bad glyph or metric counts"},
      {"one glyph", [](Bytes& b) { put(b, table(b, "maxp") + 4, 1, 2); }, "bad glyph or metric counts"},
      {"zero units per em", [](Bytes& b) { put(b, table(b, "head") + 18, 0, 2); },
       "units per em outside 16 to 16384"},
      {"a glyph wider than any atlas",
       [](Bytes& b) {
         std::uint32_t glyph = 0;
         const size_t at = compoundGlyph(b, glyph);
         put(b, at + 2, 0x8001, 2);  // xMin -32767
         put(b, at + 6, 0x7FFF, 2);  // xMax 32767
       },
       "glyph "},
      {"a subtable past the character map",
       [](Bytes& b) {
         const size_t cmap = table(b, "cmap");
         for (std::uint32_t i = 0; i < get(b, cmap + 2, 2); ++i) put(b, cmap + 4 + 8 * i + 4, 0x7FFFFFF0u, 4);
       },
       "the character map's subtable lies outside it"},
      {"a glyph location past the glyphs",
       [](Bytes& b) {
         const bool longOffsets = get(b, table(b, "head") + 50, 2) == 1;
         const size_t loca = table(b, "loca");
         if (longOffsets)
           put(b, loca + 4 * 3, 0x7FFFFFF0u, 4);
         else
           put(b, loca + 2 * 3, 0xFFF0, 2);
       },
       "a glyph location out of order"},
      {"a part placed outside its glyph's box",
       [](Bytes& b) {
         std::uint32_t glyph = 0;
         const size_t at = compoundGlyph(b, glyph);
         put(b, at + 8, get(b, at + 4, 2), 2);  // yMax = yMin: a flat box
       },
       "glyph "},
      {"a compound glyph made of itself",
       [](Bytes& b) {
         std::uint32_t glyph = 0;
         const size_t at = compoundGlyph(b, glyph);
         put(b, at + 12, glyph, 2);
       },
       "compound glyphs in a cycle"},
      {"a compound glyph naming no glyph",
       [](Bytes& b) {
         std::uint32_t glyph = 0;
         put(b, compoundGlyph(b, glyph) + 12, 0xFFFF, 2);
       },
       "glyph "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes font = good;
    c.damage(font);
    std::string error;
    EXPECT_FALSE(checkTrueType(font.data(), font.size(), error));
    EXPECT_EQ(error.rfind(std::string("not a usable TrueType font: ") + c.error, 0), 0u) << error;
    FontFace face;
    EXPECT_FALSE(face.loadBytes(font, "f.ttf", error));
    EXPECT_EQ(error.rfind("f.ttf: not a usable TrueType font: ", 0), 0u) << error;
    EXPECT_FALSE(face.valid());
    EXPECT_EQ(face.advance('A'), 0) << "an unusable face measures nothing";
  }
}

// The reader starts a contour that begins off the curve from the point after it; on a
// glyph's last point there is none and it reads past its point list, so the outline it
// hands the rasteriser depends on what the heap held before (the rasteriser asserts when
// that lands outside the glyph's box). The font fuzzer met it only after millions of inputs.
// Glyph 1 of the small fixture has two contours of four points each, flags one byte a point.
TEST(FontCheck, ContoursTheReaderWouldStartPastTheirPoints) {
  const Bytes shapes = readFont(ORE_TEST_DIR "/fixtures/fonts/shapes.ttf");
  ASSERT_FALSE(shapes.empty());
  const size_t at = glyphAt(shapes, 1).first;
  ASSERT_EQ(get(shapes, at, 2), 2u) << "glyph 1 has two contours";
  const size_t flags = at + 10 + 2 * 2 + 2 + get(shapes, at + 14, 2);
  const auto offCurve = [&](Bytes& b, size_t point) { b[flags + point] &= 0xFE; };
  const struct {
    const char* name;
    std::function<void(Bytes&)> edit;
    const char* error;  // empty: the font passes
  } cases[] = {
      {"as it is", [](Bytes&) {}, ""},
      {"the second contour starting off the curve before a point on it", [&](Bytes& b) { offCurve(b, 4); },
       ""},
      {"both contours starting off the curve",
       [&](Bytes& b) {
         offCurve(b, 0);
         offCurve(b, 4);
         offCurve(b, 5);
       },
       ""},
      {"the last point a contour of its own, off the curve",
       [&](Bytes& b) {
         put(b, at + 10, 6, 2);
         offCurve(b, 7);
       },
       "glyph 1's last contour starts off the curve on its last point"},
      {"the last point a contour of its own, on the curve", [&](Bytes& b) { put(b, at + 10, 6, 2); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes font = shapes;
    c.edit(font);
    std::string error;
    const bool passes = checkTrueType(font.data(), font.size(), error);
    if (*c.error) {
      EXPECT_FALSE(passes);
      EXPECT_EQ(error, std::string("not a usable TrueType font: ") + c.error);
      FontFace face;
      EXPECT_FALSE(face.loadBytes(font, "f.ttf", error));
      continue;
    }
    ASSERT_TRUE(passes) << error;
    // What passes, the reader turns into an outline inside the glyph's box.
    stbtt_fontinfo info{};
    ASSERT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    for (int g = 0; g < static_cast<int>(get(font, table(font, "maxp") + 4, 2)); ++g) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!stbtt_GetGlyphBox(&info, g, &x0, &y0, &x1, &y1)) continue;
      stbtt_vertex* shape = nullptr;
      const int count = stbtt_GetGlyphShape(&info, g, &shape);
      for (int v = 0; v < count; ++v) {
        EXPECT_TRUE(shape[v].x >= x0 && shape[v].x <= x1 && shape[v].y >= y0 && shape[v].y <= y1)
            << "glyph " << g << " point " << v << " at " << shape[v].x << "," << shape[v].y;
      }
      stbtt_FreeShape(&info, shape);
    }
    FontFace face;
    EXPECT_TRUE(face.loadBytes(font, "f.ttf", error)) << error;
    EXPECT_GT(face.atlasFor(12).texture()->width(), 0);
  }
}

// Inputs the font fuzzer found, each refused for what the reader would do with it. A
// format 0 character map says how many codes it maps in its own length field, and the
// reader believes it past the end of the table.
TEST(FontCheck, InputsTheFuzzerFoundAreRefused) {
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"found-format0-past-its-table.ttf", "the format 0 character map reaches past its table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes font = readFont((std::string(ORE_TEST_DIR "/fixtures/fonts/") + c.file).c_str());
    ASSERT_FALSE(font.empty());
    std::string error;
    EXPECT_FALSE(checkTrueType(font.data(), font.size(), error));
    EXPECT_EQ(error, std::string("not a usable TrueType font: ") + c.error);
    FontFace face;
    EXPECT_FALSE(face.loadBytes(font, "f.ttf", error));
  }
}

// A font path that is a FIFO or a folder is refused by the opener, not waited on.
TEST(FontCheck, AFontFileThatIsNoRegularFileIsRefused) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's file system has no FIFOs";
#endif
  const std::string fifo = ::testing::TempDir() + "ore-font-fifo-" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FontFace face;
  std::string error;
  EXPECT_FALSE(face.load(fifo, error));
  EXPECT_EQ(error, "font file " + fifo + ": not a regular file");
  EXPECT_FALSE(face.load("/usr/share", error));
  EXPECT_EQ(error, "font file /usr/share: not a regular file");
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace engine::ui
