#pragma once
// Points the `Enemy` guard on its own object at the character: at start it sets the guard's
// `Target` to the transform of the object tagged "Player". Level layouts are templates that
// cannot name the game scene's character, so a guard placed by a layout carries this.
#include "engine/core/Component.h"

namespace game {

class EnemyTarget final : public engine::Component {
  ORE_COMPONENT(EnemyTarget)

 public:
  void onStarted() override;
};

}  // namespace game
