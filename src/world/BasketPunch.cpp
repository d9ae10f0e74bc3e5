#include "src/world/BasketPunch.h"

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
  last_ = count;
  if (!grew || time <= 0) return;
  auto* tweens = engine::tween::TweenManager::current();
  if (!tweens) return;
  tweens->scale(transform(), rest_ * punch, time / 3).ease(engine::tween::Ease::OutQuad).onComplete([this] {
    if (auto* back = engine::tween::TweenManager::current())
      back->scale(transform(), rest_, time * 2 / 3).ease(engine::tween::Ease::InOutQuad);
  });
}

}  // namespace game
