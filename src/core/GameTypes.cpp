#include "src/core/GameTypes.h"

#include "src/core/DemoTicker.h"
#include "src/core/GameManager.h"
#include "src/core/GamePrefs.h"
#include "src/player/Area.h"
#include "src/player/Player.h"
#include "src/player/PlayerMove.h"
#include "src/world/BoatFinish.h"
#include "src/world/CameraControl.h"

namespace game {

void registerGameTypes() {
  GamePrefs::staticType();
  DemoTicker::staticType();
  GameManager::staticType();
  PlayerMove::staticType();
  Player::staticType();
  Area::staticType();
  CameraControl::staticType();
  BoatFinish::staticType();
}

}  // namespace game
