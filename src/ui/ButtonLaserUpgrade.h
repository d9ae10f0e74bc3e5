#pragma once
// A laser purchase button: buys laser model `numberLaser` once, for `_price` coins, and
// makes it the active one ("ACTIVE_LASER"); from then on it shows "PURCHASED" for good.
//
// - The saved key named after the button object reads 1 once the laser is bought.
// - A purchase checks the balance at the click: with "COIN" below the price it changes
//   nothing and the button shows NOT ENOUGH. Otherwise it writes the keys in the click,
//   raises `OnButtonLaserRestart` at once (every enabled laser button re-checks) and
//   `OnUpgradeLaser` 0.05 s later.
// - A bought laser shows PURCHASED even when the balance is below its price.
// - A built workshop (`Workshop`) lowers the price shown and charged.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"

namespace engine::ui {
class Button;
class Sprite;
class Text;
}  // namespace engine::ui

namespace game {

class ButtonLaserUpgrade final : public engine::Component, public ButtonLaserUpgradeEvents {
  ORE_COMPONENT(ButtonLaserUpgrade)

 public:
  // Its channels (`ButtonLaserUpgrade::<name>`) are inherited from ButtonLaserUpgradeEvents.

  /// Price of the laser.
  std::int32_t _price = 0;
  engine::Ref<engine::ui::Text> priceText;
  /// The laser model written to "ACTIVE_LASER" when bought.
  std::int32_t numberLaser = 0;
  std::shared_ptr<engine::ui::Sprite> _imageNot;
  std::shared_ptr<engine::ui::Sprite> _imagePurch;
  /// The button on this object, found at start.
  engine::Ref<engine::ui::Button> buyBtn;

  /// The purchase, bound to the button's click.
  void UpgradeResource();
  /// Announces the purchase (run 0.05 s after it).
  void PrefsControl();
  /// The coin check: NOT ENOUGH below the price, then PURCHASED when bought.
  void DisableCoinButton();

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;

 private:
  Subscriptions subs_;
  void setFace(const std::shared_ptr<engine::ui::Sprite>& face, const char* label);
};

}  // namespace game
