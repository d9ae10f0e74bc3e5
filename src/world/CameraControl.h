#pragma once
// The follow camera, as far as the player controller drives it: `startMove` is set when
// the character enters the start marker and cleared when it boards the departure boat.
// The following itself belongs to the camera module of the world subsystem.
#include "engine/core/Component.h"

namespace game {

class CameraControl final : public engine::Component {
  ORE_COMPONENT(CameraControl)

 public:
  /// True while the camera follows the character.
  bool startMove = false;
};

inline ORE_DEFINE_COMPONENT(CameraControl)

inline void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
  t.field("startMove", &CameraControl::startMove);
}

}  // namespace game
