#pragma once
// Gives the camera background and the scene's fog one random palette colour, and the fog
// a random density between `fogMin` and `fogMax` (either may be the larger), when its
// object starts. A missing or empty palette changes nothing and logs one warning.
#include <memory>

#include "engine/core/Component.h"
#include "engine/gfx/Camera.h"
#include "src/dressing/MultiColorPalette.h"

namespace game {

class WorldColors final : public engine::Component {
  ORE_COMPONENT(WorldColors)

 public:
  std::shared_ptr<MultiColorPalette> colorPalette;
  engine::Ref<engine::gfx::Camera> myCamera;
  float fogMin = 0.05f;
  float fogMax = 0.04f;

  void onStarted() override;
};

}  // namespace game
