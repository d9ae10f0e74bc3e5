#include "src/core/GameTypes.h"

#include "src/core/GamePrefs.h"

namespace game {

void registerGameTypes() { GamePrefs::staticType(); }

}  // namespace game
