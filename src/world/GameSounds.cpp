#include "src/world/GameSounds.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "src/mining/Collectibl.h"
#include "src/mining/DollarCoin.h"
#include "src/mining/LazerCollision.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/world/FinishLevel.h"

namespace game {

ORE_DEFINE_COMPONENT(GameSounds)

void GameSounds::describe(engine::TypeBuilder<GameSounds>& t) {
  t.field("volume", &GameSounds::volume).range(0, 1);
  t.field("coinInterval", &GameSounds::coinInterval).tooltip("Seconds between two coin sounds");
  t.field("muteLabel", &GameSounds::muteLabel);
  t.op("ToggleMute", &GameSounds::ToggleMute);
}

void GameSounds::onStarted() { showMute(); }

void GameSounds::ToggleMute() {
  if (auto* audio = engine::runtime().service<engine::audio::AudioService>()) audio->setMuted(!audio->muted());
  showMute();
}

void GameSounds::showMute() {
  auto* audio = engine::runtime().service<engine::audio::AudioService>();
  if (engine::ui::Text* label = muteLabel.get()) label->setText(audio && audio->muted() ? "MUTED" : "SOUND");
}

void GameSounds::onEnabled() {
  LazerCollision::EnergyChanqed.subscribe<&GameSounds::OnShot>(this);
  PlayerMove::BasketChanqed.subscribe<&GameSounds::OnBasket>(this);
  Collectibl::OnCoinCollect.subscribe<&GameSounds::OnCoin>(this);
  DollarCoin::OnDollarCollect.subscribe<&GameSounds::OnCoin>(this);
  ButtonUpgrade::OnUpgrade.subscribe<&GameSounds::OnPurchase>(this);
  ButtonLaserUpgrade::OnUpgradeLaser.subscribe<&GameSounds::OnPurchase>(this);
  PlayerMove::HealthMinus.subscribe<&GameSounds::OnHit>(this);
  FinishLevel::OnGameOver.subscribe<&GameSounds::OnLevelEnd>(this);
}

void GameSounds::onDisabled() {
  LazerCollision::EnergyChanqed.unsubscribe<&GameSounds::OnShot>(this);
  PlayerMove::BasketChanqed.unsubscribe<&GameSounds::OnBasket>(this);
  Collectibl::OnCoinCollect.unsubscribe<&GameSounds::OnCoin>(this);
  DollarCoin::OnDollarCollect.unsubscribe<&GameSounds::OnCoin>(this);
  ButtonUpgrade::OnUpgrade.unsubscribe<&GameSounds::OnPurchase>(this);
  ButtonLaserUpgrade::OnUpgradeLaser.unsubscribe<&GameSounds::OnPurchase>(this);
  PlayerMove::HealthMinus.unsubscribe<&GameSounds::OnHit>(this);
  FinishLevel::OnGameOver.unsubscribe<&GameSounds::OnLevelEnd>(this);
}

// A refill reports -1; only a shot leaves a real energy value.
void GameSounds::OnShot(std::int32_t energy) {
  if (energy >= 0) play("laser");
}

// A delivery empties the basket with 0; that is no pickup.
void GameSounds::OnBasket(std::int32_t count) {
  if (count > 0) play("pickup");
}

void GameSounds::OnCoin(std::int32_t) {
  const double now = engine::runtime().time().time();
  if (now - lastCoin_ < coinInterval) return;
  lastCoin_ = now;
  play("coin");
}

void GameSounds::OnPurchase() { play("purchase"); }
void GameSounds::OnHit(std::int32_t) { play("hit"); }
void GameSounds::OnLevelEnd() { play("levelEnd"); }

void GameSounds::play(const char* effect) {
  if (auto* audio = engine::runtime().service<engine::audio::AudioService>()) audio->play(effect, volume);
}

}  // namespace game
