/*
 * Turns game events into sound effects and vibration pulses. Subscriptions made in onEnabled lead
 * to small handlers that filter out unwanted values and then call play, pulse or both. These two
 * helpers look up their service at the time of use, so a missing service makes the cue silent
 * instead of failing. The mute state lives in the audio service, not here; showMute copies it to
 * the label and the image.
 */
#include "src/world/GameSounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"
#include "src/core/events/ButtonUpgradeEvents.h"
#include "src/core/events/CollectiblEvents.h"
#include "src/core/events/ContainerResourceEvents.h"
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
  t.field("muteImage", &GameSounds::muteImage).tooltip("The sound button's image, coloured by the state");
  t.field("soundOnColor", &GameSounds::soundOnColor);
  t.field("soundOffColor", &GameSounds::soundOffColor);
  t.field("pickupPulse", &GameSounds::pickupPulse).heading("Vibration").tooltip("Seconds; 0 for none");
  t.field("breakPulse", &GameSounds::breakPulse).tooltip("Seconds; 0 for none");
  t.field("hitPulse", &GameSounds::hitPulse).tooltip("Seconds; 0 for none");
  t.op("ToggleMute", &GameSounds::ToggleMute);
}

// The service may already be muted when the scene starts, so the button is brought in line before
// anyone presses it.
void GameSounds::onStarted() { showMute(); }

void GameSounds::ToggleMute() {
  // Without an audio service nothing is switched, and showMute then falls back to the "SOUND"
  // look.
  if (auto* audio = engine().service<engine::audio::AudioService>()) audio->setMuted(!audio->muted());
  showMute();
}

void GameSounds::showMute() {
  auto* audio = engine().service<engine::audio::AudioService>();
  const bool muted = audio && audio->muted();
  if (engine::ui::Text* label = muteLabel.get()) label->setText(muted ? "MUTED" : "SOUND");
  if (engine::ui::Image* image = muteImage.get()) image->color = muted ? soundOffColor : soundOnColor;
}

void GameSounds::onEnabled() {
  subs_.add<&GameSounds::OnShot>(LazerCollisionEvents::EnergyChanqed, this);
  subs_.add<&GameSounds::OnBasket>(PlayerMoveEvents::BasketChanqed, this);
  // Both coin channels share one handler and so one interval: a dollar coin right after a
  // delivered piece can be dropped.
  subs_.add<&GameSounds::OnCoin>(CollectiblEvents::OnCoinCollect, this);
  subs_.add<&GameSounds::OnCoin>(DollarCoinEvents::OnDollarCollect, this);
  subs_.add<&GameSounds::OnPurchase>(ButtonUpgradeEvents::OnUpgrade, this);
  subs_.add<&GameSounds::OnPurchase>(ButtonLaserUpgradeEvents::OnUpgradeLaser, this);
  subs_.add<&GameSounds::OnHit>(PlayerMoveEvents::HealthMinus, this);
  subs_.add<&GameSounds::OnLevelEnd>(FinishLevelEvents::OnGameOver, this);
  subs_.add<&GameSounds::OnBreak>(ContainerResourceEvents::OnBreak, this);
}

void GameSounds::onDisabled() { subs_.clear(); }

// A refill reports -1; only a shot leaves a real energy value.
void GameSounds::OnShot(std::int32_t energy) {
  // Zero counts as a shot, so the one that uses up the last energy is still heard.
  if (energy >= 0) play("laser");
}

// A delivery empties the basket with 0; that is no pickup.
void GameSounds::OnBasket(std::int32_t count) {
  if (count <= 0) return;
  play("pickup");
  pulse(pickupPulse, 0.35f);
}

void GameSounds::OnCoin(std::int32_t) {
  const double now = engine().time().time();
  // Time is measured from the last coin that sounded, not the last that arrived. With an interval
  // of 0.06, coins at 10.00, 10.03 and 10.07 play the first and third; if skipped coins moved
  // lastCoin_, a steady stream would stay silent. Its start value far in the past lets the first
  // coin through.
  if (now - lastCoin_ < coinInterval) return;
  lastCoin_ = now;
  play("coin");
}

void GameSounds::OnPurchase() { play("purchase"); }
void GameSounds::OnHit(std::int32_t) {
  play("hit");
  pulse(hitPulse, 1.0f);
}
// A break is felt but has no effect sound of its own here; its strength lies between the pickup's
// 0.35 and the hit's 1.0.
void GameSounds::OnBreak() { pulse(breakPulse, 0.7f); }
void GameSounds::OnLevelEnd() { play("levelEnd"); }

void GameSounds::play(const char* effect) {
  // Mute is not checked here, as it is the service's own setting; pulse has to ask for it because
  // haptics is a separate service.
  if (auto* audio = engine().service<engine::audio::AudioService>()) audio->play(effect, volume);
}

// The sound switch is the vibration's switch too: a muted game does not buzz either.
void GameSounds::pulse(float seconds, float strength) {
  const auto* audio = engine().service<engine::audio::AudioService>();
  // With no audio service there is no mute to respect, so the pulse still goes out.
  if (audio && audio->muted()) return;
  if (auto* haptics = engine().service<engine::audio::Haptics>()) haptics->pulse(seconds, strength);
}

}  // namespace game
