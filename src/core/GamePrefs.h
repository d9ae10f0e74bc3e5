#pragma once
// Seeds the saved-progress defaults when its object is created: every fixed key that
// reads 0 is written with its default, in a fixed order; other values are left alone.
#include "engine/core/Component.h"
#include "src/core/Progress.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

class GamePrefs final : public engine::Component {
  ORE_COMPONENT(GamePrefs)

 public:
  /// The fixed keys and their defaults, in seeding order.
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 13> kDefaults{{
      {progress::kLevel, 1},
      {progress::kCoins, 0},
      {progress::kBasketMax, 30},
      {progress::kHealthMax, 100},
      {progress::kSpeedLevel, 1},
      {progress::kCarriedOther, 0},
      {progress::kCarriedThisLevel, 0},
      {progress::kActiveLaser, 0},
      {progress::kEnergyMax, 100},
      {progress::kBuiltUpgrade, 0},
      {progress::kBuiltHealth, 0},
      {progress::kOwedUpgrade, 50},
      {progress::kOwedHealth, 50},
  }};

  /// Writes the default of every fixed key that reads 0.
  static void Seed();

  void onCreated() override;
};

}  // namespace game
