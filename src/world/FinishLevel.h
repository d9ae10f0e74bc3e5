#pragma once
// The level finish's event channel.
#include "src/core/Channel.h"

namespace game {

class FinishLevel {
 public:
  static inline Channel<> OnGameOver{"FinishLevel", "OnGameOver"};
};

}  // namespace game
