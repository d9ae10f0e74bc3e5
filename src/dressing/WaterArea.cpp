/*
 * Returns a pointer into the setter's own block, without a copy, so callers must not keep it
 * longer than the setter lives.
 */
#include "src/dressing/WaterArea.h"

namespace game {

ORE_DEFINE_COMPONENT(WaterArea)

void WaterArea::describe(engine::TypeBuilder<WaterArea>& t) {
  t.field("waterProperties", &WaterArea::waterProperties);
}

const MaterialPropertyBlock* WaterArea::WaterPropertyBlock() const {
  const WaterPropertyBlockSetter* s = waterProperties.get();
  return s ? &s->block() : nullptr;
}

}  // namespace game
