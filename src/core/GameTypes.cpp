/*
 * Goes through the game's types calling staticType on each, then hands over to
 * registerPaletteAssets. It is one flat function with no branches, no state and no error path of
 * its own, so the calls run in exactly the order written. Whatever staticType returns is ignored;
 * the calls are made for their effect. A type without a line here is not registered by this
 * function, so a new one needs both its header included above and a call in the list.
 */
#include "src/core/GameTypes.h"

#include "src/core/DemoTicker.h"
#include "src/core/GameManager.h"
#include "src/core/GamePrefs.h"
#include "src/core/GameTypes.h"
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
#include "src/sdk/DebugConsole.h"
#include "src/sdk/GDPR_screen_handler.h"
#include "src/sdk/PellwickLauncher.h"
#include "src/player/Player.h"
#include "src/player/PlayerMove.h"
#include "src/tools/RockGenerator.h"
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
#include "src/world/Animation.h"
#include "src/world/BoatFinish.h"
#include "src/world/BoatMove.h"
#include "src/world/CameraControl.h"
#include "src/world/CameraRotator.h"
#include "src/world/ChangeColor.h"
#include "src/world/DepthTexture.h"
#include "src/world/BootLoader.h"
#include "src/world/DestroyGO.h"
#include "src/world/Enemy.h"
#include "src/world/EnemyTarget.h"
#include "src/world/Fading.h"
#include "src/world/FinishLevel.h"
#include "src/world/GameSounds.h"
#include "src/world/ItemAreaSpawner.h"
#include "src/world/LevelAtmosphere.h"
#include "src/world/LookPlayer.h"
#include "src/world/PickItem.h"
#include "src/world/PlayerMover.h"
#include "src/world/RandomResRotation.h"
#include "src/world/RandomizeRotation.h"
#include "src/world/RandomizeScale.h"
#include "src/world/RaycastAlignerNoOverlap.h"
#include "src/world/RaycastItemAligner.h"
#include "src/world/RendererColor.h"
#include "src/world/Rotate.h"
#include "src/world/Rotator.h"
#include "src/world/SceneReloader.h"
#include "src/world/SetRandomSeed.h"
#include "src/world/SpawnGridWithRandomizedPosition.h"
#include "src/world/SpawnPrefabGrid.h"
#include "src/world/WaterArea.h"
#include "src/world/WaterPropertyBlockSetter.h"
#include "src/world/ChooseRandomMaterial.h"
#include "src/world/CreatePaletteMaterial.h"
#include "src/world/MultiColorPalette.h"
#include "src/world/RandomColoredMaterial.h"
#include "src/world/WorldColors.h"
#include "src/tools/ScatterSpawner.h"

namespace game {

// Nothing here guards against a second call: each call runs the whole list again,
// registerPaletteAssets included.
void registerGameTypes() {
  // Seeding the saved defaults is a separate step, run by onCreated when a GamePrefs object is
  // created.
  GamePrefs::staticType();
  RockGenerator::staticType();
  DemoTicker::staticType();
  GameManager::staticType();
  PlayerMove::staticType();
  Player::staticType();
  Area::staticType();
  // LazerCollision and LaserHit are spelled differently in their class names, so a search for one
  // spelling misses the other.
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
  Enemy::staticType();
  LookPlayer::staticType();
  BoatMove::staticType();
  FinishLevel::staticType();
  Fading::staticType();
  SceneReloader::staticType();
  ChangeColor::staticType();
  RendererColor::staticType();
  RandomResRotation::staticType();
  // Rotator, Rotate and CameraRotator are separate classes with their own headers, so each needs
  // its own call.
  Rotator::staticType();
  Rotate::staticType();
  CameraRotator::staticType();
  WaterPropertyBlockSetter::staticType();
  BootLoader::staticType();
  PellwickLauncher::staticType();
  GDPR_screen_handler::staticType();
  DebugConsole::staticType();
  EnemyTarget::staticType();
  GameSounds::staticType();
  LevelAtmosphere::staticType();
  WaterArea::staticType();
  DepthTexture::staticType();
  Animation::staticType();
  DestroyGO::staticType();
  // Not the PlayerMove registered near the top: that one comes from src/player, this one from
  // src/world.
  PlayerMover::staticType();
  SetRandomSeed::staticType();
  ItemAreaSpawner::staticType();
  PickItem::staticType();
  SpawnPrefabGrid::staticType();
  SpawnGridWithRandomizedPosition::staticType();
  RaycastItemAligner::staticType();
  RaycastAlignerNoOverlap::staticType();
  RandomizeRotation::staticType();
  RandomizeScale::staticType();
  CreatePaletteMaterial::staticType();
  RandomColoredMaterial::staticType();
  WorldColors::staticType();
  ChooseRandomMaterial::staticType();
  ScatterSpawner::staticType();
  // The one call that is not a staticType: a free function, run after all the types above.
  // MultiColorPalette.h is included, yet it has no staticType line in this list.
  registerPaletteAssets();
}

}  // namespace game
