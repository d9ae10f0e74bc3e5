#pragma once
// The light, fog and sky of the current level. The game has one scene for every level, so
// the scene file's own lighting and fog settings are the defaults and this component lays
// the level's values over them when it starts: entry "LEVEL" of each list (index 0 is
// unused, levels 1 to 16 follow). A list shorter than that leaves its setting as the scene
// file has it, so a list may be left empty.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine::gfx {
class Camera;
}

namespace game {

class LevelAtmosphere final : public engine::Component {
  ORE_COMPONENT(LevelAtmosphere)

 public:
  std::vector<engine::Color> fogColors;
  std::vector<float> fogDensities;
  std::vector<engine::Color> lightColors;
  std::vector<engine::Color> ambientColors;
  /// Background colours of `sky`.
  std::vector<engine::Color> skyColors;
  engine::Ref<engine::gfx::Camera> sky;

  void onStarted() override;
};

}  // namespace game
