#pragma once
// The felt moment of a pickup: on a part of the character's look (the basket), it swells
// the part to `punch` times its size and settles it back within `time` seconds each time
// the basket count grows (BasketChanqed above the last count). It scales only its own
// object, which holds no collider, so nothing of the game's physics sees it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/core/Channel.h"

namespace game {

class BasketPunch final : public engine::Component {
  ORE_COMPONENT(BasketPunch)

 public:
  float punch = 1.3f;
  float time = 0.18f;

  void OnBasket(std::int32_t count);

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  Subscriptions subs_;
  engine::Vec3 rest_{1};
  std::int32_t last_ = 0;
};

}  // namespace game
