#include "src/core/GameTypes.h"

#include "src/core/DemoTicker.h"
#include "src/core/GameManager.h"
#include "src/core/GamePrefs.h"
#include "src/mining/BrokenForce.h"
#include "src/mining/Collectibl.h"
#include "src/mining/ContainerResource.h"
#include "src/mining/CubExplosion.h"
#include "src/mining/Debris.h"
#include "src/mining/DollarCoin.h"
#include "src/mining/LaserHit.h"
#include "src/mining/LazerCollision.h"
#include "src/mining/Printer.h"
#include "src/player/Area.h"
#include "src/player/Player.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/ui/DestroyPopup.h"
#include "src/ui/LevelUp.h"
#include "src/ui/PopupActive.h"
#include "src/ui/RestartLevelGame.h"
#include "src/ui/TabButtonUI.h"
#include "src/ui/TabsUI.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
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
  LazerCollision::staticType();
  LaserHit::staticType();
  ContainerResource::staticType();
  Collectibl::staticType();
  CubExplosion::staticType();
  Debris::staticType();
  BrokenForce::staticType();
  DollarCoin::staticType();
  Printer::staticType();
  ButtonUpgrade::staticType();
  ButtonLaserUpgrade::staticType();
  UpgradeGun::staticType();
  UpgradeResources::staticType();
  PopupActive::staticType();
  DestroyPopup::staticType();
  LevelUp::staticType();
  RestartLevelGame::staticType();
  TabsUI::staticType();
  TabButtonUI::staticType();
  CameraControl::staticType();
  BoatFinish::staticType();
}

}  // namespace game
