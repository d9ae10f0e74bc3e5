/*
 * Turns the player's touch into a single payment, with the removal of the coin delayed until after
 * the event.
 */
#include "src/mining/DollarCoin.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

namespace game {

ORE_DEFINE_COMPONENT(DollarCoin)

void DollarCoin::describe(engine::TypeBuilder<DollarCoin>& t) {
  t.field("dollarValue", &DollarCoin::dollarValue).tooltip("Coins paid by this pickup");
  t.field("_destroyEffect", &DollarCoin::_destroyEffect);
}

void DollarCoin::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  // Comes first because the object lives on for half a second, and a second touch in that time
  // must not pay again.
  object().setActive(false);
  const engine::Vec3 at = transform().position();
  engine::instantiate(_destroyEffect, {at.x, 2, at.z}, engine::Quat(1, 0, 0, 0));
  OnDollarCollect.raise(dollarValue);
  engine().destroy(object(), 0.5f);
}

}  // namespace game
