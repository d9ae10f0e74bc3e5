// oreisles palette: loads a palette file, generates it when asked (and saves it), prints
// its output colours and writes a swatch picture.
#include "apps/oreisles/palette/Palette.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "apps/oreisles/common/Commands.h"
#include "engine/app/Png.h"
#include "engine/core/Random.h"
#include "src/dressing/MultiColorPalette.h"

namespace ore {

namespace {

// Printed values are rounded like the trace's, so the listing carries no float noise.
double shown(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

int runPalette(const PaletteOptions& o) {
  std::string error;
  auto palette = game::readPaletteFile(o.file, o.file, error);
  if (!palette) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  if (o.generate) {
    engine::Random::seed(o.seed);
    palette->Generate();
    if (!game::writePaletteFile(*palette, o.file, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  if (o.json) {
    nlohmann::json colors = nlohmann::json::array();
    for (const engine::Color& c : palette->outputColors)
      colors.push_back({shown(c.r), shown(c.g), shown(c.b), shown(c.a)});
    std::printf("%s\n", nlohmann::json{{"outputColors", colors}}.dump().c_str());
  } else {
    std::printf("%s: %zu output colours\n", o.file.c_str(), palette->outputColors.size());
    for (size_t i = 0; i < palette->outputColors.size(); ++i) {
      const engine::Color& c = palette->outputColors[i];
      std::printf("%3zu  %.4f %.4f %.4f %.4f\n", i, static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b), static_cast<double>(c.a));
    }
  }
  if (!o.png.empty()) {
    int w = 0, h = 0;
    const auto pixels = game::swatchPixels(palette->outputColors, 32, 8, w, h);
    if (!engine::app::writePng(o.png, w, h, pixels, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  return kExitOk;
}

}  // namespace ore
