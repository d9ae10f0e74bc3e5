#pragma once
// A dollar coin lying in the level. When an object tagged "Player" touches its trigger it
// switches itself off, leaves a copy of `_destroyEffect` at height 2 above its x and z,
// pays `dollarValue` through `OnDollarCollect` and is destroyed half a second later. It
// pays at most once.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"  // Prefab needs the complete Object
#include "engine/core/Prefab.h"
#include "src/core/events/DollarCoinEvents.h"

namespace engine {
class Collider;
}

namespace game {

class DollarCoin final : public engine::Component, public DollarCoinEvents {
  ORE_COMPONENT(DollarCoin)

 public:
  // Its channels (`DollarCoin::<name>`) are inherited from DollarCoinEvents.

  /// Coins paid by this pickup.
  std::int32_t dollarValue = 0;
  /// Effect copied when the coin is picked up.
  engine::Prefab _destroyEffect;

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
