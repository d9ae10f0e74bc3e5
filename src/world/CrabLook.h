#pragma once
// How a crab looks alive: next to its `LookPlayer`, it leaves the animator on its default
// state (the scuttle) and plays "Lunge" (the claws raised) `lead` seconds before the crab's
// lunge, so the claws are up when it jumps. Only looks change.
#include "engine/core/Component.h"

namespace game {

class CrabLook final : public engine::Component {
  ORE_COMPONENT(CrabLook)

 public:
  float lead = 0.35f;

  void Lunge();

  void onStarted() override;
};

}  // namespace game
