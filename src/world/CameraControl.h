#pragma once
// The follow camera, as far as the upgrade panels and the player need it: `moveUpgrade` is
// true while an upgrade panel is open (close-up framing), and the panel's close button
// clears it; `startMove` is true while the camera follows the character (set when the
// character enters the start marker, cleared when it boards the departure boat).
#include "engine/core/Component.h"

namespace game {

class CameraControl final : public engine::Component {
  ORE_COMPONENT(CameraControl)

 public:
  bool moveUpgrade = false;
  bool startMove = false;
};

}  // namespace game
