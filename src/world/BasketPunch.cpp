/*
 * Listens for basket counts while enabled and starts a scale tween when one exceeds the previous
 * count. The scale captured at creation is the base of every punch and is restored on disable.
 */
#include "src/world/BasketPunch.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "src/core/events/PlayerMoveEvents.h"

namespace game {

ORE_DEFINE_COMPONENT(BasketPunch)

void BasketPunch::describe(engine::TypeBuilder<BasketPunch>& t) {
  t.field("punch", &BasketPunch::punch).tooltip("Scale at the top of the punch");
  t.field("time", &BasketPunch::time).tooltip("Seconds of the punch, out and back");
}

void BasketPunch::onCreated() { rest_ = transform().localScale(); }

void BasketPunch::onEnabled() { subs_.add<&BasketPunch::OnBasket>(PlayerMoveEvents::BasketChanqed, this); }

void BasketPunch::onDisabled() {
  subs_.clear();
  transform().setLocalScale(rest_);
}

void BasketPunch::OnBasket(std::int32_t count) {
  const bool grew = count > last_;
  // Stored on drops too, so 5, 3, 4 punches at the 4.
  last_ = count;
  if (!grew || time <= 0) return;
  if (engine().service<engine::tween::TweenManager>())
    engine::tween::punchScale(transform(), rest_, punch, time);
}

}  // namespace game
