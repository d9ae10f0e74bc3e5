/*
 * Sells a series of upgrades, each raising the same saved stat by priceValue at its own price.
 * priceCaunt is the index of the next price, and the count saved under the object's name restores
 * it at start. A click checks the balance, raises the stat, spends, moves the index or shows MAX,
 * then raises OnButtonRestart so that subscribed buttons check their prices again.
 */
#include "src/ui/ButtonUpgrade.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/mining/LazerCollision.h"
#include "src/ui/ButtonFace.h"
#include "src/world/Workshop.h"

namespace game {

ORE_DEFINE_COMPONENT(ButtonUpgrade)

void ButtonUpgrade::describe(engine::TypeBuilder<ButtonUpgrade>& t) {
  t.field("_price", &ButtonUpgrade::_price).tooltip("The price of each purchase, in order");
  t.field("priceText", &ButtonUpgrade::priceText);
  t.field("zagolovokText", &ButtonUpgrade::zagolovokText).tooltip("Header: headerString and the stat");
  t.field("headerString", &ButtonUpgrade::headerString);
  t.field("namePrefs", &ButtonUpgrade::namePrefs).tooltip("The saved stat key raised");
  t.field("priceValue", &ButtonUpgrade::priceValue).tooltip("Added to the stat per purchase");
  t.field("_imageNot", &ButtonUpgrade::_imageNot);
  t.field("_imageUpgrade", &ButtonUpgrade::_imageUpgrade);
  t.field("_imagePurch", &ButtonUpgrade::_imagePurch);
  t.field("fillingImage", &ButtonUpgrade::fillingImage);
  t.field("buyBtn", &ButtonUpgrade::buyBtn);
  t.field("priceCaunt", &ButtonUpgrade::priceCaunt).tooltip("Index of the next price (first run: the start)");
  t.field("maxPrice", &ButtonUpgrade::maxPrice);
  t.field("lazerCollision", &ButtonUpgrade::lazerCollision);
  t.op("UpgradeResource", &ButtonUpgrade::UpgradeResource);
  t.op("PrefsControl", &ButtonUpgrade::PrefsControl);
  t.op("DisableCoinButton", &ButtonUpgrade::DisableCoinButton);
}

void ButtonUpgrade::onEnabled() {
  subs_.add<&ButtonUpgrade::DisableCoinButton>(ButtonUpgradeEvents::OnButtonRestart, this);
}
void ButtonUpgrade::onDisabled() { subs_.clear(); }

void ButtonUpgrade::onStarted() {
  buyBtn = getComponent<engine::ui::Button>();
  // A saved count of 0 reads as a first run, so the priceCaunt already set on the component is
  // kept and saved. Otherwise the clamp applies: with length() 3, a saved 5 becomes 3.
  const std::string& name = object().name();
  // The saved count indexes the prices: one past them (every purchase made) at most.
  if (progress::purchaseCount(name) != 0)
    priceCaunt = std::clamp(progress::purchaseCount(name), 0, length());
  else
    progress::setPurchaseCount(name, priceCaunt);
  if (hasNextPrice())
    if (auto* label = priceText.get()) label->setText(std::to_string(nextPrice()));
  // Despite its name this is the stat gained by all purchases: priceValue 5 with 4 prices gives
  // 20. showStat divides by it, so it is set first.
  maxPrice = static_cast<float>(priceValue * length());
  showStat();
  if (progress::purchaseCount(name) >= length()) showMax();
  DisableCoinButton();
}

// The next price as charged now: a built workshop lowers it.
std::int32_t ButtonUpgrade::nextPrice() const {
  // The index is not checked here; callers have to make sure that a next price exists.
  return Workshop::price(engine(), _price[static_cast<size_t>(priceCaunt)]);
}

void ButtonUpgrade::DisableCoinButton() {
  if (progress::purchaseCount(object().name()) < length() && hasNextPrice() &&
      !progress::canAfford(nextPrice()))
    showNotEnough();
}

void ButtonUpgrade::UpgradeResource() {
  if (!hasNextPrice()) return;
  // Read once, so the amount checked is the amount charged.
  const std::int32_t price = nextPrice();
  if (!progress::canAfford(price)) return showNotEnough();

  progress::raiseStat(namePrefs, priceValue);
  showStat();
  progress::spend(price);
  invoke("PrefsControl", 0.05f);
  const std::string& name = object().name();
  // The saved count is still the one before this purchase: with 3 prices, 0 and 1 move on to the
  // next price, and 2 is the last purchase.
  if (progress::purchaseCount(name) < length() - 1) {
    showUpgrade();
    // The index moves first because both the saved count and the new label read it.
    ++priceCaunt;
    progress::setPurchaseCount(name, priceCaunt);
    if (auto* label = priceText.get()) label->setText(std::to_string(nextPrice()));
  } else {
    progress::setPurchaseCount(name, length());
    showMax();
  }
  // This button listens too: if the remaining coins do not cover the next price, its fresh UPGRADE
  // face turns to NOT ENOUGH.
  OnButtonRestart.raise();
}

void ButtonUpgrade::PrefsControl() {
  engine::log::info("{}", progress::stat(namePrefs));
  OnUpgrade.raise();
}

void ButtonUpgrade::showStat() {
  const std::int32_t stat = progress::stat(namePrefs);
  if (auto* header = zagolovokText.get()) header->setText(headerString + std::to_string(stat));
  // The bar is empty when the stat equals priceValue: stat 10, priceValue 5 and maxPrice 20 fill a
  // quarter. The test on maxPrice avoids dividing by zero.
  if (auto* bar = fillingImage.get(); bar && maxPrice > 0)
    bar->setFillAmount(static_cast<float>(stat - priceValue) / maxPrice);
}

void ButtonUpgrade::setFace(const std::shared_ptr<engine::ui::Sprite>& face, const char* label,
                            bool clickable) {
  showButtonFace(*this, buyBtn.get(), face, label, clickable);
}

void ButtonUpgrade::showUpgrade() { setFace(_imageUpgrade, "UPGRADE", true); }
void ButtonUpgrade::showNotEnough() { setFace(_imageNot, "NOT ENOUGH", false); }

void ButtonUpgrade::showMax() {
  setFace(_imagePurch, "MAX", false);
  if (auto* label = priceText.get()) label->setText(" ");
}

}  // namespace game
