#include "src/world/GameSounds.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"
#include "src/core/events/ButtonUpgradeEvents.h"
#include "src/core/events/CollectiblEvents.h"
#include "src/core/events/DollarCoinEvents.h"
#include "src/core/events/FinishLevelEvents.h"
#include "src/core/events/LazerCollisionEvents.h"
#include "src/core/events/PlayerMoveEvents.h"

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
  if (auto* audio = engine().service<engine::audio::AudioService>()) audio->setMuted(!audio->muted());
  showMute();
}

void GameSounds::showMute() {
  auto* audio = engine().service<engine::audio::AudioService>();
  if (engine::ui::Text* label = muteLabel.get()) label->setText(audio && audio->muted() ? "MUTED" : "SOUND");
}

void GameSounds::onEnabled() {
  subs_.add<&GameSounds::OnShot>(LazerCollisionEvents::EnergyChanqed, this);
  subs_.add<&GameSounds::OnBasket>(PlayerMoveEvents::BasketChanqed, this);
  subs_.add<&GameSounds::OnCoin>(CollectiblEvents::OnCoinCollect, this);
  subs_.add<&GameSounds::OnCoin>(DollarCoinEvents::OnDollarCollect, this);
  subs_.add<&GameSounds::OnPurchase>(ButtonUpgradeEvents::OnUpgrade, this);
  subs_.add<&GameSounds::OnPurchase>(ButtonLaserUpgradeEvents::OnUpgradeLaser, this);
  subs_.add<&GameSounds::OnHit>(PlayerMoveEvents::HealthMinus, this);
  subs_.add<&GameSounds::OnLevelEnd>(FinishLevelEvents::OnGameOver, this);
}

void GameSounds::onDisabled() {
  subs_.clear();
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
  const double now = engine().time().time();
  if (now - lastCoin_ < coinInterval) return;
  lastCoin_ = now;
  play("coin");
}

void GameSounds::OnPurchase() { play("purchase"); }
void GameSounds::OnHit(std::int32_t) { play("hit"); }
void GameSounds::OnLevelEnd() { play("levelEnd"); }

void GameSounds::play(const char* effect) {
  if (auto* audio = engine().service<engine::audio::AudioService>()) audio->play(effect, volume);
}

}  // namespace game
