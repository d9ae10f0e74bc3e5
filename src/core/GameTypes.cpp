#include "src/core/GameTypes.h"

#include "src/core/DemoTicker.h"
#include "src/core/GamePrefs.h"
#include "src/world/Enemy.h"
#include "src/world/LookPlayer.h"
#include "src/world/BoatMove.h"
#include "src/world/BoatFinish.h"
#include "src/world/FinishLevel.h"
#include "src/world/Fading.h"
#include "src/world/SceneReloader.h"
#include "src/world/CameraControl.h"
#include "src/world/ChangeColor.h"
#include "src/world/RendererColor.h"
#include "src/world/RandomResRotation.h"
#include "src/world/Rotator.h"
#include "src/world/Rotate.h"
#include "src/world/CameraRotator.h"
#include "src/world/WaterPropertyBlockSetter.h"
#include "src/world/WaterArea.h"
#include "src/world/DepthTexture.h"
#include "src/world/Animation.h"
#include "src/world/DestroyGO.h"
#include "src/world/PlayerMover.h"
#include "src/world/SetRandomSeed.h"
#include "src/world/ItemAreaSpawner.h"
#include "src/world/PickItem.h"
#include "src/world/SpawnPrefabGrid.h"
#include "src/world/SpawnGridWithRandomizedPosition.h"
#include "src/world/RaycastItemAligner.h"
#include "src/world/RaycastAlignerNoOverlap.h"
#include "src/world/RandomizeRotation.h"
#include "src/world/RandomizeScale.h"

namespace game {

void registerGameTypes() {
  GamePrefs::staticType();
  DemoTicker::staticType();
  Enemy::staticType();
  LookPlayer::staticType();
  BoatMove::staticType();
  BoatFinish::staticType();
  FinishLevel::staticType();
  Fading::staticType();
  SceneReloader::staticType();
  CameraControl::staticType();
  ChangeColor::staticType();
  RendererColor::staticType();
  RandomResRotation::staticType();
  Rotator::staticType();
  Rotate::staticType();
  CameraRotator::staticType();
  WaterPropertyBlockSetter::staticType();
  WaterArea::staticType();
  DepthTexture::staticType();
  Animation::staticType();
  DestroyGO::staticType();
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
}

}  // namespace game
