#pragma once
// The names of the 32 object layers. Objects carry a layer number (0..31); queries and
// navigation select layers with a LayerMask. The built-in names are "Default" (0),
// "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and "UI" (5); a project names
// the others in content/build.json under "layers" (see docs/content-format.md).
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/ValueTraits.h"

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kIgnoreRaycast = 2;

  /// The table of this process.
  static Layers& global();

  /// The name of a layer; empty for an unnamed or out-of-range layer.
  const std::string& name(int layer) const;
  /// The layer with that name, or -1.
  int layer(std::string_view name) const;
  /// A mask of the named layers; unknown names are left out.
  LayerMask mask(std::initializer_list<std::string_view> names) const;
  void setName(int layer, std::string name);
  /// Back to the built-in names only.
  void reset();

  /// Reads the "layers" object of a build file ({"8": "Deposit", ...}). A file without
  /// the key keeps the built-in names. Returns false with `error` ("FILE: /layers/8: ...")
  /// on a bad entry, leaving the table unchanged.
  bool loadBuildFile(const std::string& path, std::string& error);
  /// The same from the JSON text of a build file; `fileName` only labels errors.
  bool loadBuildText(std::string_view text, const std::string& fileName, std::string& error);

 private:
  Layers();
  std::array<std::string, kCount> names_;
};

}  // namespace engine
