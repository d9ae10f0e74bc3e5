#pragma once
// The upgrade station at work. While a station with this component stands in the scene (its
// object active: the game shows the built station and hides it while unbuilt), every stat
// upgrade and laser costs `discountPercent` less, rounded up to a whole coin; the panels
// show and charge the lowered price (`price`). What it does is told on the station's label
// (`sign`, set at start to "UPGRADES -N%").
#include <cstdint>

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

namespace game {

class Workshop final : public engine::Component {
  ORE_COMPONENT(Workshop)

 public:
  std::int32_t discountPercent = 20;
  engine::Ref<engine::ui::Text> sign;

  /// `base` as the panels of `e` charge it now: lowered by its first active workshop, if any.
  static std::int32_t price(const engine::Runtime& e, std::int32_t base);
  /// `base` lowered by `percent`, rounded up; never below 1 for a price above 0.
  static std::int32_t discounted(std::int32_t base, std::int32_t percent);

  void onStarted() override;
};

}  // namespace game
