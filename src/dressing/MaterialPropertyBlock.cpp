/*
 * Keeps colours and numbers in separate maps, so one name may hold both. Lookups never insert, and
 * applyTo writes just the names that were set.
 */
#include "src/dressing/MaterialPropertyBlock.h"

#include "engine/gfx/Material.h"

namespace game {

engine::Color MaterialPropertyBlock::getColor(std::string_view name, const engine::Color& fallback) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

float MaterialPropertyBlock::getFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void MaterialPropertyBlock::applyTo(engine::gfx::Material& material) const {
  for (const auto& [name, c] : colors_) material.setColor(name, c);
  for (const auto& [name, v] : floats_) material.setFloat(name, v);
}

}  // namespace game
