/*
 * Calls staticType() once on each listed component class, so that the engine's type registry knows
 * them, and finishes with the palette assets. The list is written by hand and nothing here derives
 * it from the includes, so a new component needs both its header above and its own line below. The
 * returned values are dropped; the calls are made for their effect alone. The function takes no
 * arguments, keeps no state of its own and reports no failure to its caller.
 */
#include "src/game/GameTypes.h"

#include "src/core/GamePrefs.h"
#include "src/dressing/Animation.h"
#include "src/dressing/CameraRotator.h"
#include "src/dressing/ChangeColor.h"
#include "src/dressing/ChooseRandomMaterial.h"
#include "src/dressing/CreatePaletteMaterial.h"
#include "src/dressing/DemoTicker.h"
#include "src/dressing/DepthTexture.h"
#include "src/dressing/DestroyGO.h"
#include "src/dressing/ItemAreaSpawner.h"
#include "src/dressing/MultiColorPalette.h"
#include "src/dressing/PickItem.h"
#include "src/dressing/PlayerMover.h"
#include "src/dressing/RandomColoredMaterial.h"
#include "src/dressing/RandomResRotation.h"
#include "src/dressing/RandomizeRotation.h"
#include "src/dressing/RandomizeScale.h"
#include "src/dressing/RaycastAlignerNoOverlap.h"
#include "src/dressing/RaycastItemAligner.h"
#include "src/dressing/RendererColor.h"
#include "src/dressing/Rotate.h"
#include "src/dressing/Rotator.h"
#include "src/dressing/SetRandomSeed.h"
#include "src/dressing/SpawnGridWithRandomizedPosition.h"
#include "src/dressing/SpawnPrefabGrid.h"
#include "src/dressing/WaterArea.h"
#include "src/dressing/WaterPropertyBlockSetter.h"
#include "src/dressing/WorldColors.h"
#include "src/game/GameManager.h"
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
#include "src/player/Clinic.h"
#include "src/player/Player.h"
#include "src/player/PlayerMove.h"
#include "src/sdk/DebugConsole.h"
#include "src/sdk/GDPR_screen_handler.h"
#include "src/sdk/PellwickLauncher.h"
#include "src/tools/RockGenerator.h"
#include "src/tools/ScatterSpawner.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/ui/DestroyPopup.h"
#include "src/ui/GoalPointer.h"
#include "src/ui/LevelSummary.h"
#include "src/ui/LevelUp.h"
#include "src/ui/PopupActive.h"
#include "src/ui/RenderScaleButton.h"
#include "src/ui/RestartLevelGame.h"
#include "src/ui/ScrollingText.h"
#include "src/ui/TabButtonUI.h"
#include "src/ui/TabsUI.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/BasketPunch.h"
#include "src/world/BoatFinish.h"
#include "src/world/BoatMove.h"
#include "src/world/BootLoader.h"
#include "src/world/CameraControl.h"
#include "src/world/CameraShake.h"
#include "src/world/CoinCounter.h"
#include "src/world/CrabLook.h"
#include "src/world/Enemy.h"
#include "src/world/EnemyTarget.h"
#include "src/world/Fading.h"
#include "src/world/FinishLevel.h"
#include "src/world/GameSounds.h"
#include "src/world/GuardLook.h"
#include "src/world/LevelAtmosphere.h"
#include "src/world/LookPlayer.h"
#include "src/world/MobNest.h"
#include "src/world/SceneReloader.h"
#include "src/world/Workshop.h"

namespace game {

// Naming each class directly also makes this file depend on its code at link time, so a component
// that nothing else mentions is still pulled in from a static library. A class missing from the
// list still compiles, and the build gives no hint that its line was left out.
void registerGameTypes() {
  GamePrefs::staticType();
  RockGenerator::staticType();
  DemoTicker::staticType();
  // PlaySnapshot.cpp finds this type with findFirstActive and treats an active one as the sign
  // that a level is loaded.
  GameManager::staticType();
  PlayerMove::staticType();
  Player::staticType();
  Area::staticType();
  // The spellings differ between neighbours: LazerCollision has a z and LaserHit an s. They are
  // separate classes from separate headers, so neither line replaces the other.
  LazerCollision::staticType();
  LaserHit::staticType();
  ContainerResource::staticType();
  Collectibl::staticType();
  CubExplosion::staticType();
  Debris::staticType();
  BrokenForce::staticType();
  DollarCoin::staticType();
  Printer::staticType();
  // The play snapshot looks up the two upgrade buttons, the two upgrade zones and DestroyPopup by
  // type to describe the open panels, so these lines and that code refer to the same classes.
  ButtonUpgrade::staticType();
  ButtonLaserUpgrade::staticType();
  UpgradeGun::staticType();
  UpgradeResources::staticType();
  PopupActive::staticType();
  DestroyPopup::staticType();
  GoalPointer::staticType();
  LevelSummary::staticType();
  LevelUp::staticType();
  ScrollingText::staticType();
  RestartLevelGame::staticType();
  TabsUI::staticType();
  TabButtonUI::staticType();
  RenderScaleButton::staticType();
  CameraControl::staticType();
  BoatFinish::staticType();
  Enemy::staticType();
  LookPlayer::staticType();
  MobNest::staticType();
  BoatMove::staticType();
  FinishLevel::staticType();
  Fading::staticType();
  SceneReloader::staticType();
  ChangeColor::staticType();
  RendererColor::staticType();
  RandomResRotation::staticType();
  // Rotator, Rotate and CameraRotator are three distinct classes, each with its own header.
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
  GuardLook::staticType();
  Clinic::staticType();
  Workshop::staticType();
  BasketPunch::staticType();
  CameraShake::staticType();
  CoinCounter::staticType();
  CrabLook::staticType();
  LevelAtmosphere::staticType();
  WaterArea::staticType();
  DepthTexture::staticType();
  Animation::staticType();
  DestroyGO::staticType();
  // Not the PlayerMove registered near the top: this one comes from the dressing headers, while
  // PlayerMove is the type the play snapshot takes as the player.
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
  // The one call here that is not a staticType() on a class. It covers the palette assets, which
  // the component lines above do not name, so dropping it would leave them out even with the full
  // component list in place.
  registerPaletteAssets();
}

}  // namespace game
