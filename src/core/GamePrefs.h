#pragma once
// Seeds the saved-progress defaults when its object is created: every fixed key that
// reads 0 is written with its default, in a fixed order; other values are left alone.
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "src/core/Progress.h"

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

  /// The range each fixed key's value keeps to (a value outside it comes from a damaged or
  /// edited store and would overflow, loop or never finish). Other keys are not bounded.
  struct Range {
    std::string_view key;
    std::int32_t lo, hi;
  };
  static constexpr std::int32_t kMax = INT32_MAX;
  static constexpr std::array<Range, 13> kRanges{{
      {progress::kLevel, 1, 16},
      {progress::kCoins, 0, kMax},
      {progress::kBasketMax, 0, 1000},
      {progress::kHealthMax, 0, 1000000},
      {progress::kSpeedLevel, 0, 100},
      {progress::kCarriedOther, 0, 1000},
      {progress::kCarriedThisLevel, 0, 1000},
      {progress::kActiveLaser, 0, 3},
      {progress::kEnergyMax, 0, 1000000},
      {progress::kBuiltUpgrade, 0, 1},
      {progress::kBuiltHealth, 0, 1},
      {progress::kOwedUpgrade, 0, kMax},
      {progress::kOwedHealth, 0, kMax},
  }};

  /// A stored value as the game reads it: a key never written reads 0; a fixed key's value
  /// outside its range reads as the nearest end, and the first such read of a key in a run
  /// logs one warning naming it. The store keeps what it holds until the game writes.
  static std::int32_t Read(std::string_view key);
  /// a + b, held at the 32-bit limits instead of overflowing.
  static std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

  void onCreated() override;
};

}  // namespace game
