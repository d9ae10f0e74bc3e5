/*
 * Sells a series of stat increases, keeping the position in the price table both in `priceCaunt`
 * and in a saved count. Start-up restores the position, then draws the price, the stat and the
 * face; a click pays, advances the position and raises the restart event. That event brings every
 * enabled upgrade button back to its coin check, so one purchase can turn others to NOT ENOUGH.
 */
#include "src/ui/ButtonUpgrade.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/mining/LazerCollision.h"
#include "src/core/GamePrefs.h"

#include <algorithm>
#include <string>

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

void ButtonUpgrade::onEnabled() { OnButtonRestart.subscribe<&ButtonUpgrade::DisableCoinButton>(this); }
void ButtonUpgrade::onDisabled() { OnButtonRestart.unsubscribe<&ButtonUpgrade::DisableCoinButton>(this); }

std::string ButtonUpgrade::countKey() const { return object().name() + "_PRICE_CAUNT"; }

void ButtonUpgrade::onStarted() {
  auto& store = engine::prefs();
  buyBtn = getComponent<engine::ui::Button>();
  // A saved 0 is treated as no progress: the starting index from the scene is kept and written as
  // the count.
  const std::string key = countKey();
  // The saved count indexes the prices: one past them (every purchase made) at most.
  if (store.getInt(key) != 0) priceCaunt = std::clamp(store.getInt(key), 0, length());
  else
    store.setInt(key, priceCaunt);
  if (hasNextPrice())
    if (auto* label = priceText.get()) label->setText(std::to_string(_price[static_cast<size_t>(priceCaunt)]));
  maxPrice = static_cast<float>(priceValue * length());
  showStat();
  // Tests the saved count, not the clamped index, so a count above the table size also ends at
  // MAX. An empty table with a start index of 0 gets there at once.
  if (store.getInt(key) >= length()) showMax();
  DisableCoinButton();
}

void ButtonUpgrade::DisableCoinButton() {
  auto& store = engine::prefs();
  // The saved count keeps a finished button on MAX: after the last purchase `priceCaunt` still
  // points at the last price, so `hasNextPrice` alone would let NOT ENOUGH replace it.
  // `hasNextPrice` guards the table access.
  if (store.getInt(countKey()) < length() && hasNextPrice() &&
      store.getInt("COIN") < _price[static_cast<size_t>(priceCaunt)])
    showNotEnough();
}

void ButtonUpgrade::UpgradeResource() {
  auto& store = engine::prefs();
  if (!hasNextPrice()) return;
  const std::int32_t price = _price[static_cast<size_t>(priceCaunt)];
  if (store.getInt("COIN") < price) return showNotEnough();

  store.setInt(namePrefs, GamePrefs::SaturatingAdd(GamePrefs::Read(namePrefs), priceValue));
  showStat();
  if (store.getInt("COIN") > 0) store.setInt("COIN", store.getInt("COIN") - price);
  invoke("PrefsControl", 0.05f);
  const std::string key = countKey();
  // With three prices, saved counts 0 and 1 advance to the next price; at 2 the last price has
  // just been paid, so 3 is stored and MAX shown.
  if (store.getInt(key) < length() - 1) {
    showUpgrade();
    ++priceCaunt;
    store.setInt(key, priceCaunt);
    if (auto* label = priceText.get()) label->setText(std::to_string(_price[static_cast<size_t>(priceCaunt)]));
  } else {
    store.setInt(key, length());
    showMax();
  }
  // Has to follow the writes and `showUpgrade`, because the check may overrule that face: with 100
  // coins and prices 60 and 80, 40 coins remain and the button ends on NOT ENOUGH.
  OnButtonRestart.raise();
}

void ButtonUpgrade::PrefsControl() {
  engine::log::info("{}", engine::prefs().getInt(namePrefs));
  OnUpgrade.raise();
}

void ButtonUpgrade::showStat() {
  const std::int32_t stat = GamePrefs::Read(namePrefs);
  if (auto* header = zagolovokText.get()) header->setText(headerString + std::to_string(stat));
  // Subtracting one step makes a stat that starts at `priceValue` show an empty bar. With a step
  // of 5 and four prices the range is 20, so a stat of 15 fills half. The `maxPrice` test avoids
  // dividing by zero.
  if (auto* bar = fillingImage.get(); bar && maxPrice > 0)
    bar->setFillAmount(static_cast<float>(stat - priceValue) / maxPrice);
}

void ButtonUpgrade::setFace(const std::shared_ptr<engine::ui::Sprite>& face, const char* label, bool clickable) {
  if (auto* button = buyBtn.get()) button->interactable = clickable;
  if (auto* image = getComponent<engine::ui::Image>()) image->sprite = face;
  if (transform().childCount() > 0)
    if (auto* text = transform().child(0)->object().getComponent<engine::ui::Text>()) text->setText(label);
}

void ButtonUpgrade::showUpgrade() { setFace(_imageUpgrade, "UPGRADE", true); }
void ButtonUpgrade::showNotEnough() { setFace(_imageNot, "NOT ENOUGH", false); }

void ButtonUpgrade::showMax() {
  setFace(_imagePurch, "MAX", false);
  if (auto* label = priceText.get()) label->setText(" ");
}

}  // namespace game
