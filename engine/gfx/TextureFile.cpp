// Texture assets: built-in generated ones ("texture:noise"), image files read with
// stb_image, and "oreisles-texture/1" descriptions:
//   { "format": "oreisles-texture/1", "image": "beam.png" }            (next to the file)
//   { "format": "oreisles-texture/1", "generate": "noise", "size": [64, 64], "frequency": 4,
//     "seed": 1, "repeat": true, "linear": true }
#include <stb_image.h>
#include <stb_perlin.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/gfx/AssetFiles.h"
#include "engine/gfx/JsonFile.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

// Only the characters of `s` are lowered, so the suffix must be given in lower case: "A.PNG"
// matches ".png". The length test comes first because the iterator would otherwise start before
// the string.
bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n &&
         std::equal(s.end() - static_cast<long>(n), s.end(), suffix, suffix + n,
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Clamps first, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and anything above 1
// stays 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Textures larger than this on a side are content errors: a small file may claim a huge image.
constexpr int kMaxImageSide = 8192;
// Pixels of every texture read from content and still held: a phone has a few hundred MiB
// for everything; a handful of small files each claiming an 8192-pixel image would take
// gigabytes. Past it a texture is a content error naming the file.
constexpr std::uint64_t kMaxTextureBytes = std::uint64_t(512) << 20;
// Raised and lowered only through budgetedTexture and its deleter; the other reads are early
// checks that reserve nothing.
std::atomic<std::uint64_t> g_textureBytes{0};

std::string overBudget(const std::string& contentPath, int w, int h) {
  return contentPath + ": a " + std::to_string(w) + "x" + std::to_string(h) +
         " texture passes the budget of " + std::to_string(kMaxTextureBytes >> 20) +
         " MiB of textures held at once";
}

// A texture whose pixels count against kMaxTextureBytes while it lives; null (with `error`)
// when they would pass the budget.
std::shared_ptr<Texture> budgetedTexture(const std::string& contentPath, int w, int h,
                                         std::vector<std::uint8_t> px, std::string& error) {
  const std::uint64_t bytes = px.size();
  // Reserves first and checks afterwards, so two threads loading at once cannot both slip under
  // the limit; a refusal gives the bytes back. An 8192x8192 texture takes 256 MiB, so two fit
  // exactly and a third is refused.
  if (g_textureBytes.fetch_add(bytes) + bytes > kMaxTextureBytes) {
    g_textureBytes.fetch_sub(bytes);
    return error = overBudget(contentPath, w, h), nullptr;
  }
  // The deleter returns the byte count captured before the pixels were moved away, so what is
  // subtracted equals what was added even if the pixel vector is resized later.
  return std::shared_ptr<Texture>(new Texture(w, h, std::move(px)), [bytes](Texture* t) {
    g_textureBytes.fetch_sub(bytes);
    delete t;
  });
}

// Checks the size claimed in the header, decodes, and then takes the budget for real in
// budgetedTexture. Each failure returns null with `error` set.
std::shared_ptr<Texture> loadImage(const std::string& contentPath, std::string& error) {
  std::string bytes;
  if (!Assets::readText(contentPath, bytes, error)) return nullptr;
  const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Reads only the header. One that stb_image cannot parse skips this test and leaves the error to
  // the decoder below.
  if (stbi_info_from_memory(raw, length, &w, &h, &channels) && (w > kMaxImageSide || h > kMaxImageSide)) {
    error = contentPath + ": a " + std::to_string(w) + "x" + std::to_string(h) + " image is larger than " +
            std::to_string(kMaxImageSide) + " pixels on a side";
    return nullptr;
  }
  // Refused before decoding, so the decoder never takes the memory either.
  if (w > 0 && h > 0 && g_textureBytes.load() + std::uint64_t(w) * std::uint64_t(h) * 4 > kMaxTextureBytes)
    return error = overBudget(contentPath, w, h), nullptr;
  // The last argument asks for four channels whatever the file holds, which is why the copy below
  // counts w * h * 4 bytes; `channels` only receives the file's own number.
  stbi_uc* data = stbi_load_from_memory(raw, length, &w, &h, &channels, 4);
  if (!data) {
    error = contentPath + ": cannot read the image (" +
            (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
    return nullptr;
  }
  // The decoder's memory must go back through stbi_image_free, so the pixels are copied into a
  // vector the texture can own.
  std::vector<std::uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return budgetedTexture(contentPath, w, h, std::move(px), error);
}

}  // namespace

// Paints the kind pixel by pixel into a buffer that becomes the texture. Since both sides are at
// least 1, the loop runs at least once and an unknown kind is reported at its first pixel.
std::shared_ptr<Texture> makeBuiltinTexture(const std::string& kind, int width, int height, unsigned seed,
                                            float frequency, std::string& error) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    error = "texture size must be 1 to 4096 pixels a side";
    return nullptr;
  }
  if (g_textureBytes.load() + std::uint64_t(width) * std::uint64_t(height) * 4 > kMaxTextureBytes)
    return error = overBudget("texture:" + kind, width, height), nullptr;
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  // Rows run from the top with four bytes a pixel: in a 64 wide texture, pixel (3, 1) starts at
  // byte (64 + 3) * 4 = 268. There is no bounds check.
  auto put = [&](int x, int y, float r, float g, float b, float a) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    px[i] = toByte(r);
    px[i + 1] = toByte(g);
    px[i + 2] = toByte(b);
    px[i + 3] = toByte(a);
  };
  // Noise tiles only over a whole number of cells, so the frequency is rounded: 4.4 becomes 4. The
  // checker uses the same number as its squares per side.
  const int wrap = std::max(1, static_cast<int>(std::lround(frequency)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Samples at pixel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875, symmetric
      // about the middle.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      if (kind == "white") {
        put(x, y, 1, 1, 1, 1);
      } else if (kind == "black") {
        put(x, y, 0, 0, 0, 1);
      } else if (kind == "noise") {
        // Three octaves of tileable Perlin noise, in [0, 1].
        float sum = 0, amp = 0.5f, norm = 0;
        for (int o = 0; o < 3; ++o) {
          // Doubling keeps the period whole, so every octave meets at the edges: wrap 4 gives 4, 8
          // and 16 cells, weighted 0.5, 0.25 and 0.125.
          const int f = wrap << o;
          // The noise seed is one byte and each octave takes the next one, so seeds 1 and 257 give
          // the same picture.
          sum += amp * stb_perlin_noise3_wrap_nonpow2(
                           u * static_cast<float>(f), v * static_cast<float>(f), 0.5f, f, f, 0,
                           static_cast<unsigned char>(seed + static_cast<unsigned>(o)));
          norm += amp;
          amp *= 0.5f;
        }
        // Dividing by the weights (0.875 in all) normalises the sum, and 1.6 raises the contrast:
        // a sum of 0.4375 gives 0.5 + 0.5 * 0.5 * 1.6 = 0.9. Values pushed outside 0 to 1 are
        // clamped by toByte.
        const float n = 0.5f + 0.5f * sum / norm * 1.6f;
        put(x, y, n, n, n, 1);
      } else if (kind == "blob") {
        // A soft disc: opaque in the middle, transparent at the rim.
        const float d = glm::length(Vec2(u - 0.5f, v - 0.5f)) * 2.0f;
        // The distance reaches 1 at the middle of each side and about 1.41 towards the corners,
        // where the clamp keeps alpha at 0. The cubic below then eases both ends: 0.25 becomes
        // about 0.16.
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        put(x, y, 1, 1, 1, a * a * (3 - 2 * a));
      } else if (kind == "beam") {
        // Bright along the middle of v, fading to nothing at both edges; u repeats.
        const float d = std::fabs(v - 0.5f) * 2.0f;
        // A narrow core plus a wider, weaker glow. In the middle they add up to 1.5, clamped to 1;
        // halfway out they give about 0.05 + 0.125.
        const float core = std::exp(-d * d * 12.0f), glow = std::clamp(1.0f - d, 0.0f, 1.0f);
        const float a = std::clamp(core + 0.5f * glow * glow, 0.0f, 1.0f);
        put(x, y, 1, 1, 1, a);
      } else if (kind == "checker") {
        // Integer division numbers the squares: with width 64 and wrap 4, x 16 is in column 1. An
        // even sum is white, so the top-left square is white.
        const bool on = ((x * wrap / width) + (y * wrap / height)) % 2 == 0;
        put(x, y, on ? 1.0f : 0.2f, on ? 1.0f : 0.2f, on ? 1.0f : 0.2f, 1);
      } else {
        error =
            "unknown generated texture \"" + kind + "\" (one of: white, black, noise, blob, beam, checker)";
        return nullptr;
      }
    }
  auto t = budgetedTexture("texture:" + kind, width, height, std::move(px), error);
  if (!t) return nullptr;
  // Nearest filtering keeps the checker's edges hard.
  t->linear = kind != "checker";
  return t;
}

// Picks the source from the path: the "texture:" prefix generates, an image extension decodes, and
// .json describes either one. The prefix is tested first, so such a name never reaches the file
// readers.
std::shared_ptr<Texture> loadTextureAsset(const std::string& path, std::string& error) {
  if (path.rfind("texture:", 0) == 0) {
    const std::string kind = path.substr(8);
    // The plain colours are the same at every pixel, so 4x4 is enough.
    const int size = (kind == "white" || kind == "black") ? 4 : 64;
    return makeBuiltinTexture(kind, size, size, 1, 4, error);
  }
  if (endsWith(path, ".png") || endsWith(path, ".jpg") || endsWith(path, ".jpeg") || endsWith(path, ".tga"))
    return loadImage(path, error);
  if (!endsWith(path, ".json")) {
    error = path + ": a texture is an image file (.png, .jpg, .tga) or a .json description";
    return nullptr;
  }
  nlohmann::json j;
  if (!detail::readJsonFile(path, j, error)) return nullptr;
  if (!detail::checkFormat(j, "oreisles-texture/1", path, error)) return nullptr;
  std::shared_ptr<Texture> t;
  const bool hasImage = j.contains("image"), hasGenerate = j.contains("generate");
  // Equal flags mean both keys or neither, so one test refuses both cases.
  if (hasImage == hasGenerate) {
    error = path + ": /: expected exactly one of \"image\" and \"generate\"";
    return nullptr;
  }
  // A misspelt key is an error instead of being silently ignored. Size, frequency and seed are
  // accepted beside "image" too, but only the generator branch reads them.
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"format",    "image", "generate", "size",
                                  "frequency", "seed",  "repeat",   "linear"};
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
        std::end(known)) {
      error = path + ": /" + it.key() + ": unknown key";
      return nullptr;
    }
  }
  if (hasImage) {
    if (!j["image"].is_string()) return error = path + ": /image: expected a file name", nullptr;
    const std::string image = detail::folderOf(path) + j["image"].get<std::string>();
    t = loadImage(image, error);
    // The right side is built before the assignment, so the inner message survives behind the
    // description's path.
    if (!t) return error = path + ": /image: " + error, nullptr;
  } else {
    if (!j["generate"].is_string()) return error = path + ": /generate: expected a kind", nullptr;
    int w = 64, h = 64;
    if (j.contains("size")) {
      const auto& s = j["size"];
      // The generator checks the sides; a number past int must not wrap into a good one first.
      auto side = [](const nlohmann::json& n) {
        // This only guards the conversion to int: 5000 or -5 passes here and is refused by
        // makeBuiltinTexture.
        return n.is_number_integer() && std::llabs(n.get<std::int64_t>()) <= kMaxImageSide;
      };
      if (!s.is_array() || s.size() != 2 || !side(s[0]) || !side(s[1]))
        return error = path + ": /size: expected [width, height]", nullptr;
      w = s[0].get<int>();
      h = s[1].get<int>();
    }
    float frequency = 4;
    unsigned seed = 1;
    if (auto f = j.find("frequency"); f != j.end()) {
      // The upper limit also bounds the noise: 256 cells reach 1024 in the third octave.
      if (!f->is_number() || f->get<float>() < 1 || f->get<float>() > 256)
        return error = path + ": /frequency: expected a number from 1 to 256", nullptr;
      frequency = f->get<float>();
    }
    if (auto s = j.find("seed"); s != j.end()) {
      // The JSON library stores only non-negative whole numbers as unsigned, so -1 and 1.5 both
      // fail here.
      if (!s->is_number_unsigned() || s->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return error = path + ": /seed: expected a whole number from 0 to 4294967295", nullptr;
      seed = s->get<std::uint32_t>();
    }
    t = makeBuiltinTexture(j["generate"].get<std::string>(), w, h, seed, frequency, error);
    if (!t) return error = path + ": /generate: " + error, nullptr;
  }
  // Applied last, so an explicit "linear" overrides the generator's choice for a checker; an
  // absent key leaves the texture's value alone.
  for (const char* key : {"repeat", "linear"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_boolean()) return error = path + ": /" + key + ": expected a bool", nullptr;
    (std::string(key) == "repeat" ? t->repeat : t->linear) = it->get<bool>();
  }
  return t;
}

}  // namespace engine::gfx
