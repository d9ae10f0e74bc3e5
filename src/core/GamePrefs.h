#pragma once
// Seeds the saved-progress defaults when its object is created: every fixed key that
// reads 0 is written with its default, in a fixed order; other values are left alone.
#include "engine/core/Component.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

class GamePrefs final : public engine::Component {
  ORE_COMPONENT(GamePrefs)

 public:
  /// The fixed keys and their defaults, in seeding order.
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 13> kDefaults{{
      {"LEVEL", 1},
      {"COIN", 0},
      {"BASKETmax", 30},
      {"HEALTHmax", 100},
      {"SPEEDMoveMax", 1},
      {"STARTcauntBASKET", 0},
      {"FINISHcauntBASKET", 0},
      {"ACTIVE_LASER", 0},
      {"ENERGYmax", 100},
      {"BUILD_Upgrade", 0},
      {"BUILD_Health", 0},
      {"Price_BUILD_Upgrade", 50},
      {"Price_BUILD_Health", 50},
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
      {"LEVEL", 1, 16},
      {"COIN", 0, kMax},
      {"BASKETmax", 0, 1000},
      {"HEALTHmax", 0, 1000000},
      {"SPEEDMoveMax", 0, 100},
      {"STARTcauntBASKET", 0, 1000},
      {"FINISHcauntBASKET", 0, 1000},
      {"ACTIVE_LASER", 0, 3},
      {"ENERGYmax", 0, 1000000},
      {"BUILD_Upgrade", 0, 1},
      {"BUILD_Health", 0, 1},
      {"Price_BUILD_Upgrade", 0, kMax},
      {"Price_BUILD_Health", 0, kMax},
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
