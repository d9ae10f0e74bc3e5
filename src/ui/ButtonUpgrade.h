#pragma once
// A stat upgrade button: each purchase raises the saved stat `namePrefs` by `priceValue`,
// walking through the price table `_price` (one price per purchase); after the last price
// it shows "MAX" for good.
//
// - Progress lives in saved keys: the stat, and "<button object name>_PRICE_CAUNT", the
//   number of purchases made (0 to L = `_price` size; below L also the index of the next
//   price). Buttons with the same object name share these keys.
// - A purchase checks the balance at the click: with "COIN" below the price it changes
//   nothing and the button shows NOT ENOUGH. Otherwise it writes the stat and "COIN" in the
//   click, raises `OnButtonRestart` at once (every enabled upgrade button re-checks its
//   price) and `OnUpgrade` 0.05 s later, so its listeners read the new values.
// - The re-check only ever makes a button unclickable (NOT ENOUGH); a button becomes
//   clickable again when its panel is created anew.
// - The fill bar shows (stat − priceValue) / (priceValue × L).
// - A built workshop (`Workshop`) lowers the price shown and charged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "src/core/events/ButtonUpgradeEvents.h"

namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

namespace game {

class LazerCollision;

class ButtonUpgrade final : public engine::Component, public ButtonUpgradeEvents {
  ORE_COMPONENT(ButtonUpgrade)

 public:
  // Its channels (`ButtonUpgrade::<name>`) are inherited from ButtonUpgradeEvents.

  /// The price of the first, second, ... purchase.
  std::vector<std::int32_t> _price;
  /// Shows the next price.
  engine::Ref<engine::ui::Text> priceText;
  /// The header: headerString followed by the stat's value.
  engine::Ref<engine::ui::Text> zagolovokText;
  std::string headerString;
  /// The saved stat key this button raises.
  std::string namePrefs;
  /// Added to the stat per purchase.
  std::int32_t priceValue = 0;
  /// Faces: cannot afford, further purchase offered, at the maximum.
  std::shared_ptr<engine::ui::Sprite> _imageNot;
  std::shared_ptr<engine::ui::Sprite> _imageUpgrade;
  std::shared_ptr<engine::ui::Sprite> _imagePurch;
  /// The progress bar.
  engine::Ref<engine::ui::Image> fillingImage;
  /// The button on this object, found at start.
  engine::Ref<engine::ui::Button> buyBtn;
  /// Index of the next price; the scene value is the starting index of a first run.
  std::int32_t priceCaunt = 0;
  /// priceValue × L, the full range of the progress bar.
  float maxPrice = 0;
  engine::Ref<LazerCollision> lazerCollision;

  /// The purchase, bound to the button's click.
  void UpgradeResource();
  /// Logs the stat and announces the purchase (run 0.05 s after it).
  void PrefsControl();
  /// The coin check: NOT ENOUGH when the next price exceeds "COIN".
  void DisableCoinButton();

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;

 private:
  Subscriptions subs_;
  std::int32_t length() const { return static_cast<std::int32_t>(_price.size()); }
  bool hasNextPrice() const { return priceCaunt >= 0 && priceCaunt < length(); }
  /// The next price as charged and shown: `_price[priceCaunt]`, lowered by a built workshop.
  std::int32_t nextPrice() const;
  void showStat();
  void setFace(const std::shared_ptr<engine::ui::Sprite>& face, const char* label, bool clickable);
  void showUpgrade();
  void showNotEnough();
  void showMax();
};

}  // namespace game
