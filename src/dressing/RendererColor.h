#pragma once
// Colours the shared ground and hill materials for the current level when it starts: entry
// "LEVEL" + `startRand` of each colour list. Every object drawn with those materials
// changes colour. Both lists need `startRand` + 17 entries (levels 1 to 16); with a shorter
// list, or no material, it logs one warning naming its object and changes nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Material.h"

namespace game {

class RendererColor final : public engine::Component {
  ORE_COMPONENT(RendererColor)

 public:
  std::int32_t startRand = 0;
  std::vector<engine::Color> colorsPlane;
  std::shared_ptr<engine::gfx::Material> materialPlane;
  std::vector<engine::Color> colorsHill;
  std::shared_ptr<engine::gfx::Material> materialHill;
  /// Drawn at start from the plane list's range; nothing reads it.
  std::int32_t randColor = 0;

  void onStarted() override;
};

}  // namespace game
