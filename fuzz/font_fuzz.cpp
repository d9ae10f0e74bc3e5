// Feeds arbitrary bytes as a font: the check must refuse what stb_truetype cannot read
// safely, and a font it passes must measure and bake an atlas without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::setConsole(false);
    return true;
  }();
  (void)quiet;
  engine::ui::FontFace face;
  std::string error;
  if (!face.loadBytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error)) return 0;
  for (std::uint32_t cp : {U'A', U'g', U'?', U'\u00e9', U'\u2713', U'\U0001F600', U'\uFFFD'})
    face.advance(cp);
  face.atlasFor(12);
  return 0;
}
