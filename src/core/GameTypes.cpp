#include "src/core/GameTypes.h"

#include "src/core/DemoTicker.h"
#include "src/core/GamePrefs.h"

namespace game {

void registerGameTypes() {
  GamePrefs::staticType();
  DemoTicker::staticType();
}

}  // namespace game
