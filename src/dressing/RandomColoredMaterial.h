#pragma once
// Paints a set of renderers with one random warm colour when its object starts (hue in
// [0, 0.25], saturation in [0.4, 1], any value), as CreatePaletteMaterial paints.
#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/MeshRenderer.h"

namespace game {

class RandomColoredMaterial final : public engine::Component {
  ORE_COMPONENT(RandomColoredMaterial)

 public:
  std::vector<engine::Ref<engine::gfx::MeshRenderer>> renderers;

  void onStarted() override;
};

}  // namespace game
