#pragma once
// The channels the character raises and its basket flag, declared apart from `PlayerMove` so that
// a listener includes this header and not the sender's. `PlayerMove` inherits them, so each is
// still `PlayerMove::<name>`, the name the trace and scene bindings use.
#include <cstdint>

#include "src/core/Channel.h"

namespace game {

struct PlayerMoveEvents {
  static inline Channel<> OnTutorialStart{"PlayerMove", "OnTutorialStart"};
  /// The new number of pieces in the basket.
  static inline Channel<std::int32_t> BasketChanqed{"PlayerMove", "BasketChanqed"};
  /// Fire order of the targeting step, every physics step.
  static inline Channel<bool> OnPlayLazer{"PlayerMove", "OnPlayLazer"};
  static inline Channel<> OnGameRestart{"PlayerMove", "OnGameRestart"};
  static inline Channel<> EnergyRestart{"PlayerMove", "EnergyRestart"};
  static inline Channel<> HealthRegeneration{"PlayerMove", "HealthRegeneration"};
  /// The health after the hit.
  static inline Channel<std::int32_t> HealthMinus{"PlayerMove", "HealthMinus"};
  /// The health after a heal by a built health station.
  static inline Channel<std::int32_t> HealthPlus{"PlayerMove", "HealthPlus"};
  static inline Channel<> OnBilUpgrade{"PlayerMove", "OnBilUpgrade"};
  static inline Channel<> OnBilHealth{"PlayerMove", "OnBilHealth"};
  /// The miner leapt from the jump cube toward the departure boat (once a level).
  static inline Channel<> OnJumpBoat{"PlayerMove", "OnJumpBoat"};

  /// True while the basket is full: no pickups, and pieces stop flying to the player.
  static inline bool fullBasket = false;
};

}  // namespace game
