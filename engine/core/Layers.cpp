/*
 * Maps layer numbers to names, with the array index doubling as the bit position in a LayerMask.
 * Lookups by name scan the array, and an empty string marks an unnamed layer. Loading parses a
 * build file into a copy of the table, checks it as a whole and only then moves it into place.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"

namespace engine {

Layers& Layers::global() {
  static Layers table;
  return table;
}

Layers::Layers() { reset(); }

void Layers::reset() {
  names_ = {};
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

const std::string& Layers::name(int layer) const {
  // The function returns a reference, so the empty result needs storage that outlives the call.
  static const std::string none;
  return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : none;
}

int Layers::layer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match layer 3 in the
  // built-in table.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

// "Default" and "UI" give bits 0 and 5, a mask of 33. The shift is unsigned so that layer 31 fits.
LayerMask Layers::mask(std::initializer_list<std::string_view> names) const {
  LayerMask m{0};
  for (std::string_view n : names)
    if (const int l = layer(n); l >= 0) m.bits |= 1u << l;
  return m;
}

void Layers::setName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names_[static_cast<size_t>(layer)] = std::move(name);
}

bool Layers::loadBuildFile(const std::string& path, std::string& error) {
  std::string text;
  if (!Assets::readFile(path, path, text, error)) return false;
  return loadBuildText(text, path, error);
}

bool Layers::loadBuildText(std::string_view text, const std::string& fileName, std::string& error) {
  // Through the content parser: its nesting limit keeps a hostile file off the stack.
  nlohmann::json doc;
  if (std::string why; !content::parseJson(text, doc, why)) {
    error = fileName + ": " + why;
    return false;
  }
  if (!doc.is_object() || !doc.contains("layers")) return true;
  const nlohmann::json& layers = doc["layers"];
  if (!layers.is_object()) {
    error = fileName + ": /layers: expected an object of layer numbers to names";
    return false;
  }
  // Starts from the current names, so layers the file leaves out keep theirs.
  std::array<std::string, kCount> names = names_;
  for (const auto& [key, value] : layers.items()) {
    const std::string where = fileName + ": /layers/" + key + ": ";
    int number = -1;
    try {
      size_t used = 0;
      number = std::stoi(key, &used);
      // stoi stops at the first character it can't use: "8x" yields 8 with one character used out
      // of two, and is refused. Text without a number, or one too big for int, throws instead.
      if (used != key.size()) number = -1;
    } catch (const std::exception&) {
      number = -1;
    }
    if (number < 0 || number >= kCount) {
      error = where + "the key must be a layer number from 0 to 31";
      return false;
    }
    if (!value.is_string()) {
      error = where + "expected the layer's name as text";
      return false;
    }
    names[static_cast<size_t>(number)] = value.get<std::string>();
  }
  // Checked after merging, so a clash with a kept name is found too: {"8": "Water"} fails because
  // layer 4 already has that name.
  for (int i = 0; i < kCount; ++i)
    for (int j = i + 1; j < kCount; ++j)
      if (!names[static_cast<size_t>(i)].empty() &&
          names[static_cast<size_t>(i)] == names[static_cast<size_t>(j)]) {
        error = fileName + ": /layers/" + std::to_string(j) + ": the name \"" +
                names[static_cast<size_t>(j)] + "\" is already layer " + std::to_string(i);
        return false;
      }
  names_ = std::move(names);
  return true;
}

}  // namespace engine
