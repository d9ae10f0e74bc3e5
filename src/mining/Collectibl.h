#pragma once
// A resource piece dropped by a deposit.
//
// - While it lies (not yet picked up), every physics step it slides toward the object
//   tagged "Player" at `speedCollect` units per second when that is strictly closer than
//   `moveDistance` and the basket is not full (`PlayerMove::fullBasket`); otherwise it
//   stays where it is.
// - Once picked up (`isCollectibleTrigger`, set by the basket) its material fades to
//   `color1` within half a second (one tween, started at the first physics step after the
//   pickup).
// - Entering a trigger tagged "Empty" (the delivery area) switches the piece off and pays
//   `priceCoins` through `OnCoinCollect`, picked up or not.
// The piece's tag is the number of the level it belongs to, in decimal.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/core/events/CollectiblEvents.h"

namespace engine {
class Collider;
namespace gfx {
class Renderer;
}
}  // namespace engine

namespace game {

class Collectibl final : public engine::Component, public CollectiblEvents {
  ORE_COMPONENT(Collectibl)

 public:
  // Its channels (`Collectibl::<name>`) are inherited from CollectiblEvents.

  /// True once the piece has been picked up.
  bool isCollectibleTrigger = false;
  /// Coins paid when the piece reaches the delivery area.
  std::int32_t priceCoins = 0;
  /// The carried colour the material fades to after pickup.
  engine::Color color1;
  engine::Color color2;
  engine::Ref<engine::gfx::Renderer> _renderer;
  /// Attraction radius in world units.
  float moveDistance = 5;
  /// Attraction speed in world units per second.
  float speedCollect = 10;
  engine::Ref<engine::Collider> m_Collider;
  /// The player's transform, found at start by the tag "Player".
  engine::Ref<engine::Transform> _player;

  /// Marks the piece as picked up, with no other effect.
  void NoCollider();

  void onStarted() override;
  void onPhysicsStep() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool fadeStarted_ = false;
};

}  // namespace game
