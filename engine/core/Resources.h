#pragma once
// The resources folder: files under <content>/Resources loaded by name without extension
// ("RockBinary" is Resources/RockBinary.bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  /// The path of the resource, or nothing when no file has that name. Names may hold
  /// sub-folders ("Levels/one") but never leave the resources folder.
  static std::optional<std::string> find(std::string_view name);
  static std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view name);
  static std::optional<std::string> loadText(std::string_view name);
};

}  // namespace engine
