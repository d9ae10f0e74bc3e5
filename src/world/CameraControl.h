#pragma once
// The follow camera, as far as the upgrade panels need it: `moveUpgrade` is true while an
// upgrade panel is open (close-up framing). The panel's close button clears it.
#include "engine/core/Component.h"

namespace game {

class CameraControl final : public engine::Component {
  ORE_COMPONENT(CameraControl)

 public:
  bool moveUpgrade = false;
};

}  // namespace game
