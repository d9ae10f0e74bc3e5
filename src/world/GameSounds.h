#pragma once
// The game's sound and vibration cues: it listens to the game's channels while enabled and plays the
// engine's synthesised effects on the audio service (nothing when the engine has none, as
// in tests without sound):
//   "laser"    a landed shot (EnergyChanqed with the energy left)
//   "pickup"   a piece taken into the basket (BasketChanqed above 0)
//   "coin"     a delivered piece or a dollar coin paying (OnCoinCollect, OnDollarCollect),
//              at most one every `coinInterval` seconds so a delivery does not roar
//   "purchase" an upgrade or laser bought (OnUpgrade, OnUpgradeLaser)
//   "hit"      the character hurt by an enemy (HealthMinus)
//   "levelEnd" the departure boat crossing the finish (OnGameOver)
// and asks the haptics service (when there is one) for a pulse of `pickupPulse` seconds on a
// pickup, `breakPulse` when a deposit breaks (OnBreak) and `hitPulse` on a hit.
// `ToggleMute` (bound to the HUD's sound button) switches the service's saved mute setting,
// which silences the vibration too, and shows the state in `muteLabel` and by the colour of
// `muteImage` (`soundOnColor` or `soundOffColor`).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "src/core/Channel.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class GameSounds final : public engine::Component {
  ORE_COMPONENT(GameSounds)

 public:
  float volume = 0.8f;
  /// Shortest gap in game seconds between two coin sounds.
  float coinInterval = 0.06f;
  /// Shows "SOUND" or "MUTED"; may be unset.
  engine::Ref<engine::ui::Text> muteLabel;
  /// Coloured by the state; may be unset.
  engine::Ref<engine::ui::Image> muteImage;
  engine::Color soundOnColor{0.3f, 0.78f, 0.42f, 1};
  engine::Color soundOffColor{0.55f, 0.55f, 0.58f, 1};
  /// Vibration lengths in seconds (0: none).
  float pickupPulse = 0.015f;
  float breakPulse = 0.05f;
  float hitPulse = 0.09f;

  void ToggleMute();

  void onStarted() override;
  void onEnabled() override;
  void onDisabled() override;

  void OnShot(std::int32_t energy);
  void OnBasket(std::int32_t count);
  void OnCoin(std::int32_t coins);
  void OnPurchase();
  void OnHit(std::int32_t health);
  void OnLevelEnd();
  void OnBreak();

 private:
  Subscriptions subs_;
  void play(const char* effect);
  void pulse(float seconds, float strength);
  void showMute();
  double lastCoin_ = -1e9;
};

}  // namespace game
