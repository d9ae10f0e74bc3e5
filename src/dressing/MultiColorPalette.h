#pragma once
// Colour palettes: a few hand-picked input colours turned into a longer list of related
// colours (greyer and darker variations of each, optionally an inverted colour and a
// golden-ratio hue shift, optionally cut down to a random selection).
//
// A palette is an asset, stored as its own content file ("oreisles-palette/1", see
// docs/content-format.md) and named by components as "@palettes/x.json". `Generate` runs
// in the editor or from `oreisles palette`; the stored `outputColors` are what components
// read at run time. Every random draw goes through the global random generator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace game {

/// One input colour of a palette and the bounds of its variation draws.
struct ProceduralColor {
  engine::Color color{0, 0, 0, 0};
  float maxSaturation = 1;
  float minSaturation = 0;
  float maxBrightnessValue = 1;
  float minBrightnessValue = 0;
  std::int32_t variationsToGenerate = 8;
};

class MultiColorPalette final : public engine::Asset {
 public:
  std::vector<ProceduralColor> inputColors;
  bool addInvertedColor = false;
  bool addGoldenRatioColor = false;
  std::vector<engine::Color> outputColors;
  bool pickReducedSublistOfColors = false;
  std::int32_t sublistLength = 16;

  /// Rebuilds `outputColors` from the inputs, in order; then the sublist when asked.
  void Generate();
  /// Replaces `outputColors` by `count` random picks of it (repeats allowed). An empty
  /// palette stays empty.
  void GenerateRandomSublist(std::int32_t count);
  /// Appends one input's 2n colours (n its `variationsToGenerate`), then an inverted one
  /// (only when there is a value variation to invert) and a golden-ratio one when switched on.
  void BuildListOfColorVariations(const ProceduralColor& input);
  /// n greyer variations, the first fully grey; empty for n <= 0 (the draw happens anyway).
  std::vector<engine::Color> GenerateSaturationVariations(const ProceduralColor& input, std::int32_t n) const;
  /// n darker variations, the first black; empty for n <= 0 (the draw happens anyway).
  std::vector<engine::Color> GenerateValueVariations(const ProceduralColor& input, std::int32_t n) const;

  static engine::Color Desaturate(const engine::Color& color, float factor);
  static engine::Color GoldenRatioColor(const engine::Color& color);
  static engine::Color InvertColor(const engine::Color& color);
  static engine::Color SetLevel(const engine::Color& color, float level);
  static engine::Color RandomSaturated(const engine::Color& color);
};

/// Reads a palette file (a file system path; `shownName` names it in errors). Missing keys
/// keep their defaults; unknown keys and wrong kinds are errors "NAME: /pointer: what".
std::shared_ptr<MultiColorPalette> readPaletteFile(const std::string& file, const std::string& shownName,
                                                   std::string& error);
/// The same from the file's text.
std::shared_ptr<MultiColorPalette> parsePaletteText(const std::string& text, const std::string& shownName,
                                                    std::string& error);
/// The palette as file text: every key, in the documented order, so that saving an
/// unchanged palette rewrites the same bytes.
std::string paletteText(const MultiColorPalette& palette);
/// Writes paletteText to a file (through a temporary beside it, so a failed write leaves
/// the old file whole).
bool writePaletteFile(const MultiColorPalette& palette, const std::string& file, std::string& error);
/// A swatch picture of colours: squares of `cell` pixels, `perRow` to a row, RGBA8 rows
/// from the top. An empty list gives one empty cell.
std::vector<std::uint8_t> swatchPixels(const std::vector<engine::Color>& colors, int cell, int perRow,
                                       int& width, int& height);
/// Registers the loader of "@palettes/x.json" assets.
void registerPaletteAssets();

}  // namespace game
