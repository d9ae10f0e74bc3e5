/*
 * Generates palette colours and moves palettes between memory, JSON text and pixels. Generate
 * expands each input through the variation helpers, which work in HSV for hue and saturation and
 * scale RGB directly for brightness. Loading takes another path: text is parsed, checked by the
 * read helpers and copied into a new palette, with its stored output colours taken as they are
 * rather than generated again. The read helpers report problems by throwing FileError, which
 * parsePaletteText turns into an error string and a null result.
 */
#include "src/dressing/MultiColorPalette.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "src/dressing/ColorConvert.h"

namespace game {

using engine::Color;
using engine::Random;

// Clearing first keeps repeated runs from piling up. Two inputs of 8 variations with both extras
// on and non-empty value lists make 2 * (16 + 2) = 36 colours; a sublist length of 16 then
// replaces them with 16 picks.
void MultiColorPalette::Generate() {
  outputColors.clear();
  for (const ProceduralColor& input : inputColors) BuildListOfColorVariations(input);
  if (pickReducedSublistOfColors) GenerateRandomSublist(sublistLength);
}

// Picks go into a separate list because outputColors is the source until the last draw. A count of
// zero or less leaves the palette empty.
void MultiColorPalette::GenerateRandomSublist(std::int32_t count) {
  std::vector<Color> picked;
  if (!outputColors.empty())
    for (std::int32_t i = 0; i < count; ++i)
      picked.push_back(
          outputColors[static_cast<size_t>(Random::index(static_cast<int>(outputColors.size())))]);
  outputColors = std::move(picked);
}

// The order of calls fixes the order of random draws: saturation bound, brightness bound, then the
// index of the colour to invert. Reordering them changes what a given generator state produces.
void MultiColorPalette::BuildListOfColorVariations(const ProceduralColor& input) {
  const std::int32_t n = input.variationsToGenerate;
  const std::vector<Color> saturation = GenerateSaturationVariations(input, n);
  outputColors.insert(outputColors.end(), saturation.begin(), saturation.end());
  const std::vector<Color> value = GenerateValueVariations(input, n);
  outputColors.insert(outputColors.end(), value.begin(), value.end());
  // With no value variation there is nothing to invert: no colour is added (and nothing
  // is drawn), rather than inverting a colour that does not exist.
  if (addInvertedColor && !value.empty())
    outputColors.push_back(
        InvertColor(value[static_cast<size_t>(Random::index(static_cast<int>(value.size())))]));
  // Derived from the input colour itself, so it uses no random draw and is added even when there
  // are no variations.
  if (addGoldenRatioColor) outputColors.push_back(GoldenRatioColor(input.color));
}

std::vector<Color> MultiColorPalette::GenerateSaturationVariations(const ProceduralColor& input,
                                                                   std::int32_t n) const {
  // One draw sets the upper bound for the whole series, and it comes before the early return so
  // that an input with no variations uses up the same number of draws here.
  const float k = Random::range(input.minSaturation, input.maxSaturation);
  std::vector<Color> out;
  if (n <= 0) return out;
  // With k = 0.8 and 4 variations the step is 0.2 and the factors are 0, 0.2, 0.4 and 0.6; k
  // itself is not reached. The divisor is the input's own count, which equals n in the call from
  // BuildListOfColorVariations.
  const float step = k / static_cast<float>(input.variationsToGenerate);
  for (std::int32_t i = 0; i < n; ++i) out.push_back(Desaturate(input.color, step * static_cast<float>(i)));
  return out;
}

std::vector<Color> MultiColorPalette::GenerateValueVariations(const ProceduralColor& input,
                                                              std::int32_t n) const {
  const float k = Random::range(input.minBrightnessValue, input.maxBrightnessValue);
  std::vector<Color> out;
  if (n <= 0) return out;
  const float step = k / static_cast<float>(input.variationsToGenerate);
  for (std::int32_t i = 0; i < n; ++i) {
    const float a = step * static_cast<float>(i);
    // Scaling all three channels alike keeps their proportions: (1, 0.5, 0) at factor 0.6 becomes
    // (0.6, 0.3, 0). Nothing is clamped, so a factor above 1 can push channels past 1.
    out.push_back({a * input.color.r, a * input.color.g, a * input.color.b, 1});
  }
  return out;
}

Color MultiColorPalette::Desaturate(const Color& color, float factor) {
  float h, s, v;
  ColorConvert::RGBToHSV(color, h, s, v);
  return ColorConvert::HSVToRGB(h, s * factor, v);
}

Color MultiColorPalette::GoldenRatioColor(const Color& color) {
  float h, s, v;
  ColorConvert::RGBToHSV(color, h, s, v);
  // fmod brings the shifted hue back into one turn: 0.5 becomes 1.118 and then 0.118. Without it,
  // most hues past 1 would fall outside the sector table and come out black.
  return ColorConvert::HSVToRGB(std::fmod(h + 0.618034f, 1.0f), s, v);
}

// Channels are not clamped, so an input channel above 1 gives a negative one. The result is opaque
// whatever the input's alpha.
Color MultiColorPalette::InvertColor(const Color& color) {
  return {1 - color.r, 1 - color.g, 1 - color.b, 1};
}

Color MultiColorPalette::SetLevel(const Color& color, float level) {
  return {color.r * level, color.g * level, color.b * level, 1};
}

// Only the hue of the input survives. A grey input has hue 0, so it comes out as a shade of red.
Color MultiColorPalette::RandomSaturated(const Color& color) {
  float h, s, v;
  ColorConvert::RGBToHSV(color, h, s, v);
  s = Random::range(0.5f, 1.0f);
  v = Random::range(0.5f, 1.0f);
  return ColorConvert::HSVToRGB(h, s, v);
}

// Files -----------------------------------------------------------------------------------

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
// Written by paletteText and required by readPalette, so changing it makes existing palette files
// unreadable.
constexpr const char* kFormat = "oreisles-palette/1";
// Colours one input may ask for, and the sublist's length: a palette of a few dozen colours
// is what the game draws from; a count of 2^31 would only exhaust memory.
constexpr std::int32_t kMaxVariations = 4096;
constexpr std::int32_t kMaxSublistLength = 4096;
// Input colours in one palette (each makes up to 2 * kMaxVariations + 2 colours).
constexpr size_t kMaxInputColors = 256;
// Saturation and brightness factors scale an input colour; an input colour's channels stay
// within kMaxChannel. Together they keep every generated colour finite, so that a saved
// palette never holds a null where a number was.
constexpr double kMaxFactor = 16;
// The largest product, 1e6 * 16 = 1.6e7, is far below the float limit.
constexpr float kMaxChannel = 1e6f;

// Carries a failure out of the nested read helpers. `pointer` is the path of the offending value
// inside the JSON, and empty means the root.
struct FileError {
  std::string pointer, message;
};

Color readColor(const json& j, const std::string& ptr) {
  engine::ValueContext ctx;
  std::string err;
  Color c;
  if (!engine::ValueTraits<Color>::from(engine::content::toValue(j), c, ctx, err)) throw FileError{ptr, err};
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well.
  // Alpha is held to the same bound.
  for (float channel : {c.r, c.g, c.b, c.a})
    if (!(std::fabs(channel) <= kMaxChannel))
      throw FileError{ptr, "expected colour channels from -1000000 to 1000000"};
  return c;
}

// A whole number from `lo` to `hi`: a value past the type (4294967304) is refused, never
// wrapped into range.
void readCount(const json& object, const char* key, std::int32_t& out, const std::string& ptr,
               std::int32_t lo, std::int32_t hi) {
  auto it = object.find(key);
  // An absent key leaves the caller's value alone, which is how defaults survive; the other
  // optional readers do the same.
  if (it == object.end()) return;
  const std::string where = ptr + "/" + key;
  const std::string range =
      "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  // A number written with a fraction or exponent, such as 8.0, is not an integer to the JSON
  // library and is refused.
  if (!it->is_number_integer()) throw FileError{where, range};
  // Unsigned values are compared as 64-bit unsigned, so a huge one cannot turn negative in the
  // conversion. That branch tests only `hi`, so it relies on `lo` being zero or less; both callers
  // pass 0.
  if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                               : it->get<std::int64_t>() < lo || it->get<std::int64_t>() > hi)
    throw FileError{where, range};
  out = static_cast<std::int32_t>(it->get<std::int64_t>());
}

// A saturation or brightness factor from 0 to kMaxFactor (1e39 is refused like a colour
// past float range, so a saved file never carries null).
void readFactor(const json& object, const char* key, float& out, const std::string& ptr) {
  auto it = object.find(key);
  if (it == object.end()) return;
  if (!it->is_number()) throw FileError{ptr + "/" + key, "expected a number"};
  const double v = it->get<double>();
  // The range is tested on the double, before narrowing to float, and the negated form also
  // refuses NaN.
  if (!(v >= 0 && v <= kMaxFactor)) throw FileError{ptr + "/" + key, "expected a number from 0 to 16"};
  out = static_cast<float>(v);
}

void readBool(const json& object, const char* key, bool& out) {
  auto it = object.find(key);
  if (it == object.end()) return;
  // The pointer is built without a parent path, so this helper fits keys of the root object only.
  if (!it->is_boolean()) throw FileError{std::string("/") + key, "expected a bool"};
  out = it->get<bool>();
}

// Turns a misspelt key into an error; otherwise it would be ignored and the default would silently
// apply. The first unknown key ends the check.
void checkKeys(const json& object, const std::string& ptr, std::initializer_list<const char*> keys) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) throw FileError{ptr + "/" + it.key(), "unknown key"};
  }
}

// Fills `p` as it goes and appends to its lists, so it expects a fresh palette. An exception can
// leave `p` half filled; parsePaletteText then drops it.
void readPalette(const json& root, MultiColorPalette& p) {
  if (!root.is_object()) throw FileError{"", "a palette file holds one object"};
  auto format = root.find("format");
  // Tested before the key names, so a file of another format is reported as such and not for its
  // first unfamiliar key.
  if (format == root.end() || *format != kFormat)
    throw FileError{"/format", std::string("expected \"") + kFormat + "\""};
  checkKeys(root, "",
            {"format", "inputColors", "addInvertedColor", "addGoldenRatioColor", "outputColors",
             "pickReducedSublistOfColors", "sublistLength"});
  if (auto in = root.find("inputColors"); in != root.end()) {
    if (!in->is_array()) throw FileError{"/inputColors", "expected a list of input colours"};
    if (in->size() > kMaxInputColors)
      throw FileError{"/inputColors", "more than " + std::to_string(kMaxInputColors) + " input colours"};
    for (size_t i = 0; i < in->size(); ++i) {
      const json& e = (*in)[i];
      const std::string ptr = "/inputColors/" + std::to_string(i);
      if (!e.is_object()) throw FileError{ptr, "expected { \"color\": [r, g, b, a], ... }"};
      checkKeys(e, ptr,
                {"color", "maxSaturation", "minSaturation", "maxBrightnessValue", "minBrightnessValue",
                 "variationsToGenerate"});
      // Begins with the struct's defaults, so an entry of {} is a valid input: transparent black
      // with 8 variations.
      ProceduralColor c;
      if (auto col = e.find("color"); col != e.end()) c.color = readColor(*col, ptr + "/color");
      readFactor(e, "maxSaturation", c.maxSaturation, ptr);
      readFactor(e, "minSaturation", c.minSaturation, ptr);
      readFactor(e, "maxBrightnessValue", c.maxBrightnessValue, ptr);
      readFactor(e, "minBrightnessValue", c.minBrightnessValue, ptr);
      readCount(e, "variationsToGenerate", c.variationsToGenerate, ptr, 0, kMaxVariations);
      p.inputColors.push_back(c);
    }
  }
  readBool(root, "addInvertedColor", p.addInvertedColor);
  readBool(root, "addGoldenRatioColor", p.addGoldenRatioColor);
  if (auto out = root.find("outputColors"); out != root.end()) {
    if (!out->is_array()) throw FileError{"/outputColors", "expected a list of colours"};
    for (size_t i = 0; i < out->size(); ++i)
      p.outputColors.push_back(readColor((*out)[i], "/outputColors/" + std::to_string(i)));
  }
  readBool(root, "pickReducedSublistOfColors", p.pickReducedSublistOfColors);
  readCount(root, "sublistLength", p.sublistLength, "", 0, kMaxSublistLength);
}

// The channel order r, g, b, a is part of the file format.
ojson colorJson(const Color& c) {
  using engine::content::floatJson;
  return ojson::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
}

std::uint8_t channelByte(float v) {
  const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
  // Clamping comes first because anything outside 0 to 255 would not fit the byte. lround takes
  // halves away from zero: 0.5 gives 127.5 and so 128.
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

std::shared_ptr<MultiColorPalette> parsePaletteText(const std::string& text, const std::string& shownName,
                                                    std::string& error) {
  json root;
  // The comma operator sets the message and then yields nullptr as the return value; the error
  // returns below use the same form.
  if (!engine::content::parseJson(text, root, error)) return error = shownName + ": /: " + error, nullptr;
  auto palette = std::make_shared<MultiColorPalette>();
  try {
    readPalette(root, *palette);
  } catch (const FileError& e) {
    return error = shownName + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.message, nullptr;
  } catch (const json::exception& e) {
    return error = shownName + ": " + e.what(), nullptr;
  }
  return palette;
}

std::shared_ptr<MultiColorPalette> readPaletteFile(const std::string& file, const std::string& shownName,
                                                   std::string& error) {
  std::string text;
  if (!engine::Assets::readFile(file, shownName, text, error)) return nullptr;
  return parsePaletteText(text, shownName, error);
}

std::string paletteText(const MultiColorPalette& p) {
  using engine::content::floatJson;
  // The ordered JSON type keeps keys in insertion order, so the order of the assignments below is
  // the order in the file.
  ojson root;
  root["format"] = kFormat;
  ojson inputs = ojson::array();
  for (const ProceduralColor& c : p.inputColors) {
    ojson e;
    e["color"] = colorJson(c.color);
    e["maxSaturation"] = floatJson(c.maxSaturation);
    e["minSaturation"] = floatJson(c.minSaturation);
    e["maxBrightnessValue"] = floatJson(c.maxBrightnessValue);
    e["minBrightnessValue"] = floatJson(c.minBrightnessValue);
    e["variationsToGenerate"] = c.variationsToGenerate;
    inputs.push_back(std::move(e));
  }
  root["inputColors"] = std::move(inputs);
  root["addInvertedColor"] = p.addInvertedColor;
  root["addGoldenRatioColor"] = p.addGoldenRatioColor;
  ojson outputs = ojson::array();
  for (const Color& c : p.outputColors) outputs.push_back(colorJson(c));
  root["outputColors"] = std::move(outputs);
  root["pickReducedSublistOfColors"] = p.pickReducedSublistOfColors;
  root["sublistLength"] = p.sublistLength;
  return engine::content::contentText(root);
}

bool writePaletteFile(const MultiColorPalette& palette, const std::string& file, std::string& error) {
  return engine::content::writeTextFile(file, paletteText(palette), error);
}

std::vector<std::uint8_t> swatchPixels(const std::vector<Color>& colors, int cell, int perRow, int& width,
                                       int& height) {
  // Counting an empty list as one keeps `columns` at 1 or more, so the division below is never by
  // zero.
  const int count = std::max<int>(1, static_cast<int>(colors.size()));
  const int columns = std::min(count, std::max(1, perRow));
  // Rounds up: 10 colours at 4 to a row need (10 + 3) / 4 = 3 rows. With 8-pixel cells the picture
  // is 32 by 24, and the two unused cells keep the zero fill, which is transparent.
  const int rows = (count + columns - 1) / columns;
  width = columns * cell;
  height = rows * cell;
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (size_t i = 0; i < colors.size(); ++i) {
    // Pixel corner of the cell: colour 5 with 4 columns of 8 pixels starts at x = 5 % 4 * 8 = 8, y
    // = 5 / 4 * 8 = 8.
    const int cx = static_cast<int>(i) % columns * cell, cy = static_cast<int>(i) / columns * cell;
    // Swatches are shown opaque: a palette's alpha is carried but not what one looks at.
    const std::uint8_t rgba[4] = {channelByte(colors[i].r), channelByte(colors[i].g),
                                  channelByte(colors[i].b), 255};
    for (int y = cy; y < cy + cell; ++y)
      for (int x = cx; x < cx + cell; ++x)
        for (int k = 0; k < 4; ++k)
          px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
             static_cast<size_t>(k)] = rgba[k];
  }
  return px;
}

void registerPaletteAssets() {
  engine::Assets::registerLoader(
      typeid(MultiColorPalette),
      [](const std::string& path, std::string& error) -> std::shared_ptr<engine::Asset> {
        // Through readText: a palette path cannot leave the content root.
        std::string text;
        if (!engine::Assets::readText(path, text, error)) return nullptr;
        auto p = parsePaletteText(text, path, error);
        // The stored path gets back the "@" that asset references carry; a failed parse returns
        // null with `error` already set.
        if (p) p->setPath("@" + path);
        return p;
      });
}

}  // namespace game
