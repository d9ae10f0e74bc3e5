#pragma once
// The channels the level finish raises, declared apart from `FinishLevel` so that a listener
// includes this header and not the sender's. `FinishLevel` inherits them, so each is still
// `FinishLevel::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct FinishLevelEvents {
  static inline Channel<> OnGameOver{"FinishLevel", "OnGameOver"};
};

}  // namespace game
