/*
 * Sells one laser and derives the button's face from the saved progress. A click spends the coins,
 * saves the purchase and raises OnButtonLaserRestart, which brings each subscribed button, this
 * one included, through DisableCoinButton. Each face set here also turns presses off, because
 * setFace passes false for clickable.
 */
#include "src/ui/ButtonLaserUpgrade.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/ui/ButtonFace.h"
#include "src/world/Workshop.h"

namespace game {

ORE_DEFINE_COMPONENT(ButtonLaserUpgrade)

void ButtonLaserUpgrade::describe(engine::TypeBuilder<ButtonLaserUpgrade>& t) {
  t.field("_price", &ButtonLaserUpgrade::_price).tooltip("Price of the laser");
  t.field("priceText", &ButtonLaserUpgrade::priceText);
  t.field("numberLaser", &ButtonLaserUpgrade::numberLaser).tooltip("Laser model made active when bought");
  t.field("_imageNot", &ButtonLaserUpgrade::_imageNot);
  t.field("_imagePurch", &ButtonLaserUpgrade::_imagePurch);
  t.field("buyBtn", &ButtonLaserUpgrade::buyBtn);
  t.op("UpgradeResource", &ButtonLaserUpgrade::UpgradeResource);
  t.op("PrefsControl", &ButtonLaserUpgrade::PrefsControl);
  t.op("DisableCoinButton", &ButtonLaserUpgrade::DisableCoinButton);
}

void ButtonLaserUpgrade::onEnabled() {
  subs_.add<&ButtonLaserUpgrade::DisableCoinButton>(ButtonLaserUpgradeEvents::OnButtonLaserRestart, this);
}
void ButtonLaserUpgrade::onDisabled() { subs_.clear(); }

void ButtonLaserUpgrade::onStarted() {
  // Found before DisableCoinButton runs below, which needs it to switch presses off.
  buyBtn = getComponent<engine::ui::Button>();
  if (!progress::laserBought(object().name())) progress::setLaserBought(object().name(), false);
  if (auto* label = priceText.get()) label->setText(std::to_string(Workshop::price(engine(), _price)));
  DisableCoinButton();
  engine::log::info("{}", object().name());
}

void ButtonLaserUpgrade::DisableCoinButton() {
  if (!progress::canAfford(Workshop::price(engine(), _price))) setFace(_imageNot, "NOT ENOUGH");
  // Not an else: when both tests hold, this second face overwrites the first.
  if (progress::laserBought(object().name())) setFace(_imagePurch, "PURCHASED");
}

void ButtonLaserUpgrade::UpgradeResource() {
  if (!progress::canAfford(Workshop::price(engine(), _price))) return setFace(_imageNot, "NOT ENOUGH");
  progress::spend(Workshop::price(engine(), _price));
  // The method is named by a string, so renaming PrefsControl means changing this line too.
  invoke("PrefsControl", 0.05f);
  if (!progress::laserBought(object().name())) {
    setFace(_imagePurch, "PURCHASED");
    progress::setLaserBought(object().name(), true);
    progress::setActiveLaser(numberLaser);
  }
  // Raised last because the listeners read the balance and the saved keys, which have to be
  // written by then.
  OnButtonLaserRestart.raise();
}

void ButtonLaserUpgrade::PrefsControl() { OnUpgradeLaser.raise(); }

void ButtonLaserUpgrade::setFace(const std::shared_ptr<engine::ui::Sprite>& face, const char* label) {
  showButtonFace(*this, buyBtn.get(), face, label, false);
}

}  // namespace game
