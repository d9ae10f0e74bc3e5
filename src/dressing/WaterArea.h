#pragma once
// Marks a stretch of water and gives access to its look: `WaterPropertyBlock()` is the
// property block held by `waterProperties` (null when that is not set).
#include "engine/core/Component.h"
#include "src/dressing/WaterPropertyBlockSetter.h"

namespace game {

class WaterArea final : public engine::Component {
  ORE_COMPONENT(WaterArea)

 public:
  engine::Ref<WaterPropertyBlockSetter> waterProperties;

  const MaterialPropertyBlock* WaterPropertyBlock() const;
};

}  // namespace game
