#pragma once
// A set of named shader values (colours and numbers) to lay over a material, so that one
// object's look can differ from the material asset it was given (its water colours, its
// wave speed) without editing that asset.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine::gfx {
class Material;
}

namespace game {

class MaterialPropertyBlock {
 public:
  void setColor(std::string_view name, const engine::Color& c) { colors_[std::string(name)] = c; }
  void setFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  /// The value set under `name`, or `fallback`.
  engine::Color getColor(std::string_view name, const engine::Color& fallback = {}) const;
  float getFloat(std::string_view name, float fallback = 0) const;
  bool empty() const { return colors_.empty() && floats_.empty(); }
  void clear() {
    colors_.clear();
    floats_.clear();
  }
  /// Writes every value into `material` ("_Color" is the main colour).
  void applyTo(engine::gfx::Material& material) const;

 private:
  std::map<std::string, engine::Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace game
