// A glyph atlas taken from the disk cache is the one baked without it, pixel for pixel and
// glyph for glyph; a damaged entry is baked again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/DiskCache.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/Font.h"

namespace {

namespace fs = std::filesystem;

// What one bake leaves behind, copied into plain values so that atlases from different faces can
// be compared after those faces are gone.
struct Baked {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<float> glyphs;
};

// Each call loads a new face, so a repeated size cannot be answered from an atlas an earlier face
// still holds. The five sampled characters give two Vec4s each, so glyphs ends up with 40 floats.
Baked bake(float pixels) {
  engine::ui::FontFace face;
  std::string error;
  EXPECT_TRUE(face.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) << error;
  const engine::ui::GlyphAtlas& a = face.atlasFor(pixels);
  Baked b{a.texture()->width(), a.texture()->height(), a.texture()->pixels(), {}};
  for (std::uint32_t cp : {U'A', U'g', U'0', U'$', U'\u00e9'})
    for (const engine::Vec4& v : {a.glyph(cp).uv, a.glyph(cp).box})
      b.glyphs.insert(b.glyphs.end(), {v.x, v.y, v.z, v.w});
  return b;
}

TEST(GlyphCache, CachedAtlasIsTheBakedOne) {
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu font";
  const fs::path folder =
      fs::temp_directory_path() / ("oreisles-glyph-cache-test-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  // The reference has to be baked before the folder is set below.
  const Baked plain = bake(30);
  engine::DiskCache::setFolder(folder);
  const Baked stored = bake(30);
  const Baked cached = bake(30);
  // Without this check the comparisons below would also pass if nothing had ever been stored.
  ASSERT_FALSE(fs::is_empty(folder));
  for (const Baked* b : {&stored, &cached}) {
    EXPECT_EQ(b->width, plain.width);
    EXPECT_EQ(b->height, plain.height);
    EXPECT_EQ(b->pixels, plain.pixels);
    EXPECT_EQ(b->glyphs, plain.glyphs);
  }
  for (const auto& f : fs::directory_iterator(folder)) {
    // Opening for both reading and writing keeps the file's contents, so just the byte at offset
    // 100 is overwritten.
    std::fstream damage(f.path(), std::ios::in | std::ios::out | std::ios::binary);
    damage.seekp(100);
    damage.put('\x55');
  }
  const Baked rebaked = bake(30);
  EXPECT_EQ(rebaked.pixels, plain.pixels);
  EXPECT_EQ(rebaked.glyphs, plain.glyphs);
  // The folder is a static setting that outlives this test, so it is reset before the directory
  // goes.
  engine::DiskCache::setFolder({});
  fs::remove_all(folder);
}

}  // namespace
