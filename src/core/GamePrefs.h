#pragma once
// Seeds the saved-progress defaults when its object is created: every fixed key that
// reads 0 is written with its default, in a fixed order; other values are left alone.
#include "engine/core/Component.h"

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

  void onCreated() override;
};

}  // namespace game
