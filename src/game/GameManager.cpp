/*
 * Runs one level: it builds the layout, keeps the gauges and coin count in step with game events,
 * opens upgrade panels, shows hints and takes payment for two build spots. Events subscribed in
 * onEnabled lead to handlers that redraw from the value they receive and the limits in `progress`.
 * Coins, amounts owed and built flags are kept in `progress` and read afresh before they change.
 * Entering a build spot only arms it; the physics step then moves one coin at a time until nothing
 * is owed.
 */
#include "src/game/GameManager.h"

#include <string>
#include <string_view>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/core/GamePrefs.h"
#include "src/core/Progress.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"
#include "src/core/events/ButtonUpgradeEvents.h"
#include "src/core/events/CollectiblEvents.h"
#include "src/core/events/DollarCoinEvents.h"
#include "src/core/events/LazerCollisionEvents.h"
#include "src/core/events/PlayerMoveEvents.h"
#include "src/core/events/UpgradeGunEvents.h"
#include "src/core/events/UpgradeResourcesEvents.h"
#include "src/sdk/PellwickIntegration.h"
#include "src/world/CoinCounter.h"

namespace game {

ORE_DEFINE_COMPONENT(GameManager)

void GameManager::describe(engine::TypeBuilder<GameManager>& t) {
  // One layout is built per load: each is read and checked when its level is first reached.
  t.field("_level", &GameManager::_level)
      .tooltip("Level layouts by level number; element 0 is never built")
      .templatesOnFirstUse();
  t.field("_buildPoint", &GameManager::_buildPoint).tooltip("Where the layout is placed, and its parent");
  t.field("joystick", &GameManager::joystick).tooltip("Hidden while an upgrade panel is open");
  t.field("tutorial", &GameManager::tutorial)
      .tooltip("Hint panels: 0 and 3 at the start, 1 energy empty, 2 basket full");
  t.field("basketText", &GameManager::basketText);
  t.field("basketBarFilling", &GameManager::basketBarFilling);
  t.field("basketFull", &GameManager::basketFull);
  t.field("healthText", &GameManager::healthText);
  t.field("healthBarFilling", &GameManager::healthBarFilling);
  t.field("energyText", &GameManager::energyText);
  t.field("energyBarFilling", &GameManager::energyBarFilling);
  t.field("levelText", &GameManager::levelText);
  t.field("coinText", &GameManager::coinText);
  t.field("upgradePanelResources", &GameManager::upgradePanelResources);
  t.field("upgradePanelGan", &GameManager::upgradePanelGan);
  t.field("_levelComplete", &GameManager::_levelComplete);
  t.field("contactZonaUpgrade", &GameManager::contactZonaUpgrade).heading("Build spots");
  t.field("contactZonaHealth", &GameManager::contactZonaHealth);
  t.field("contactUpgradeTXT", &GameManager::contactUpgradeTXT);
  t.field("contactHealthTXT", &GameManager::contactHealthTXT);
  t.field("buildUpgrade", &GameManager::buildUpgrade);
  t.field("buildHealth", &GameManager::buildHealth);
  t.field("buildUpgradeTXT", &GameManager::buildUpgradeTXT);
  t.field("buildHealthTXT", &GameManager::buildHealthTXT);
  t.field("dollarUpgradeTXT", &GameManager::dollarUpgradeTXT);
  t.field("dollarHealthTXT", &GameManager::dollarHealthTXT);
  t.field("stateUpgrade", &GameManager::stateUpgrade);
  t.field("stateHealth", &GameManager::stateHealth);
  t.field("cauntDollar", &GameManager::cauntDollar);
  t.field("priceUpgrade", &GameManager::priceUpgrade);
  t.field("priceHealth", &GameManager::priceHealth);
  t.field("newlevel", &GameManager::newlevel);
  t.field("m_canvas", &GameManager::m_canvas);
  t.op("TutorialStart", &GameManager::TutorialStart);
  t.op("LevelRestart", &GameManager::LevelRestart);
  t.op("OnBasketChanged", &GameManager::OnBasketChanged);
  t.op("OnEnergyChanged", &GameManager::OnEnergyChanged);
  t.op("OnCoinChanged", &GameManager::OnCoinChanged);
  t.op("OpenUpgradeResources", &GameManager::OpenUpgradeResources);
  t.op("OpenUpgradeGun", &GameManager::OpenUpgradeGun);
  t.op("UpgradeResourceUI", &GameManager::UpgradeResourceUI);
  t.op("OnHealthRegeneration", &GameManager::OnHealthRegeneration);
  t.op("OnHealthChanged", &GameManager::OnHealthChanged);
  t.op("OnBuildUpgrade", &GameManager::OnBuildUpgrade);
  t.op("OnBuildHealth", &GameManager::OnBuildHealth);
  t.op("CoinPluss", &GameManager::CoinPluss);
  t.op("BuildUpgrade", &GameManager::BuildUpgrade);
  t.op("BuildHealth", &GameManager::BuildHealth);
}

namespace {

// Like label and bar below, does nothing when the reference is unset or its object is gone, so a
// scene can leave out a HUD element.
void show(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->setActive(on);
}

void label(const engine::Ref<engine::ui::Text>& t, std::string text) {
  if (engine::ui::Text* txt = t.get()) txt->setText(std::move(text));
}

void bar(const engine::Ref<engine::ui::Image>& i, float fraction) {
  if (engine::ui::Image* img = i.get()) img->setFillAmount(fraction);
}

// Converting before dividing keeps the fraction: 3 of 12 gives 0.25, where integer division would
// give 0. `max` must not be 0.
float fraction(std::int32_t v, std::int32_t max) { return static_cast<float>(v) / static_cast<float>(max); }

std::string ratio(std::int32_t v, std::int32_t max) { return std::to_string(v) + "/" + std::to_string(max); }

// Null for an index outside the list as well as for an unset entry. The sign is tested before the
// cast, which would turn -1 into a huge index.
engine::Object* at(const std::vector<engine::Ref<engine::Object>>& list, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

}  // namespace

// What tells the two build spots apart.
struct GameManager::Spot {
  // Pointers to members rather than values, so that one payIn can read and change the fields of
  // whichever spot it is given.
  bool GameManager::*state;
  std::int32_t GameManager::*price;
  bool GameManager::*entered;
  engine::Ref<engine::ui::Text> GameManager::*priceLabel;
  void (GameManager::*build)();
  // Views do not own their text: the keys must outlive the Spot, and the two Spots are static.
  std::string_view builtKey;
  std::string_view priceKey;
};

// Several events share a handler: coins and dollars are credited alike, and both kinds of upgrade
// redraw the same gauges. Every subscription goes into `subs_`, so that onDisabled can drop them
// together.
void GameManager::onEnabled() {
  subs_.add<&GameManager::TutorialStart>(PlayerMoveEvents::OnTutorialStart, this);
  subs_.add<&GameManager::LevelRestart>(PlayerMoveEvents::OnGameRestart, this);
  subs_.add<&GameManager::OnBasketChanged>(PlayerMoveEvents::BasketChanqed, this);
  subs_.add<&GameManager::OnEnergyChanged>(LazerCollisionEvents::EnergyChanqed, this);
  subs_.add<&GameManager::OnCoinChanged>(CollectiblEvents::OnCoinCollect, this);
  subs_.add<&GameManager::OnCoinChanged>(DollarCoinEvents::OnDollarCollect, this);
  subs_.add<&GameManager::OpenUpgradeResources>(UpgradeResourcesEvents::UpgradeOpenResources, this);
  subs_.add<&GameManager::OpenUpgradeGun>(UpgradeGunEvents::UpgradeOpenGun, this);
  subs_.add<&GameManager::UpgradeResourceUI>(ButtonUpgradeEvents::OnUpgrade, this);
  subs_.add<&GameManager::UpgradeResourceUI>(ButtonLaserUpgradeEvents::OnUpgradeLaser, this);
  subs_.add<&GameManager::OnHealthRegeneration>(PlayerMoveEvents::HealthRegeneration, this);
  subs_.add<&GameManager::OnHealthChanged>(PlayerMoveEvents::HealthMinus, this);
  subs_.add<&GameManager::OnHealthChanged>(PlayerMoveEvents::HealthPlus, this);
  subs_.add<&GameManager::OnBuildUpgrade>(PlayerMoveEvents::OnBilUpgrade, this);
  subs_.add<&GameManager::OnBuildHealth>(PlayerMoveEvents::OnBilHealth, this);
}

// Without this the next enable would add the same handlers again, and one coin event could be
// credited twice.
void GameManager::onDisabled() { subs_.clear(); }

void GameManager::onStarted() {
  // A missing layout does not stop the start: BildLevel logs it and returns, and the HUD is still
  // set up.
  BildLevel();
  label(levelText, "LEVEL " + std::to_string(progress::level()));
  label(dollarUpgradeTXT, std::to_string(progress::upgradeStationOwed()));
  label(dollarHealthTXT, std::to_string(progress::healthStationOwed()));
  UpgradeResourceUI();
  show(basketFull, false);
  show(_levelComplete, false);

  // Both spots start disarmed, so a value set in the scene cannot begin a pay-in before the player
  // enters a spot.
  stateUpgrade = false;
  stateHealth = false;
  BuildUpgrade();
  BuildHealth();
  cauntDollar = progress::coins();
  priceUpgrade = progress::upgradeStationOwed();
  priceHealth = progress::healthStationOwed();

  // Looked up by name on every start, replacing whatever the field held. If there is no such
  // canvas, the upgrade panels are created without a parent.
  m_canvas = nullptr;
  if (engine::Object* canvas = engine().find("CanvasGame"))
    m_canvas = canvas->getComponent<engine::ui::Canvas>();

  PellwickIntegration::RaiseLevelStartEvent(std::to_string(progress::level()), true, "skinName", "runner");
}

void GameManager::BildLevel() {
  const std::int32_t level = progress::level();
  // The level number is the index itself, with no shift by one: level 3 builds `_level[3]`, so a
  // list of 4 entries ends at level 3.
  const engine::Prefab* layout = level >= 0 && static_cast<std::size_t>(level) < _level.size()
                                     ? &_level[static_cast<std::size_t>(level)]
                                     : nullptr;
  if (!layout || !layout->valid()) {
    engine::log::error("{}: GameManager: no level layout for level {} in _level ({} entries)",
                       object().name(), level, _level.size());
    return;
  }
  engine::Transform* point = _buildPoint.get();
  // This local hides the helper function `at` for the rest of the method. Without a build point
  // the layout goes to the world origin with no parent.
  const engine::Vec3 at = point ? point->position() : engine::Vec3(0);
  newlevel = engine::instantiate(*layout, at, engine::Quat(1, 0, 0, 0), point);
  // The layout took blocks that the copies made in play (pieces, effects, panels) are to find.
  engine::blocks::refill();
}

// Redraws everything from the stored coins and limits alone: basket empty, health and energy full.
// It serves the start as well as both upgrade events, which may have raised a limit.
void GameManager::UpgradeResourceUI() {
  showCoins(progress::coins());
  bar(basketBarFilling, 0);
  label(basketText, "0/" + std::to_string(progress::basketMax()));
  bar(healthBarFilling, 1);
  label(healthText, ratio(progress::healthMax(), progress::healthMax()));
  bar(energyBarFilling, 1);
  label(energyText, ratio(progress::energyMax(), progress::energyMax()));
}

// A basket of 30 with a limit of 40 fills the bar to 0.75 and reads "30/40".
void GameManager::OnBasketChanged(std::int32_t valueAsBasket) {
  const std::int32_t max = progress::basketMax();
  bar(basketBarFilling, fraction(valueAsBasket, max));
  label(basketText, ratio(valueAsBasket, max));
  // Tested for equality on every change, so the sign also goes away again once the basket is
  // emptied.
  show(basketFull, valueAsBasket == max);
  if (progress::level() == 1)
    if (engine::Object* hint = at(tutorial, 2)) hint->setActive(valueAsBasket == max);
  // Something in the basket proves that mining has begun, which lets the mining hint in Tutorial
  // end.
  if (valueAsBasket > 0) firstShotDone_ = true;
}

void GameManager::OnEnergyChanged(std::int32_t valueAsEnergy) {
  const std::int32_t max = progress::energyMax();
  // -1 is a signal that recharging starts, not an amount. It has to return before the lines below,
  // which would draw it as a negative charge and take it for a shot.
  if (valueAsEnergy == -1) {
    // The bar is the only record of the charge kept here, so the count-up starts from its fill:
    // half of a limit of 50 starts at 25. Without a bar it starts at 0.
    const float shown = energyBarFilling ? energyBarFilling->fillAmount() : 0.0f;
    startRoutine(BatteryCharging(static_cast<std::int32_t>(shown * static_cast<float>(max))));
    if (engine::Object* hint = at(tutorial, 1)) hint->setActive(false);
    return;
  }
  bar(energyBarFilling, fraction(valueAsEnergy, max));
  label(energyText, ratio(valueAsEnergy, max));
  if (valueAsEnergy < max) firstShotDone_ = true;
  // Running dry says where to go on every level, not only the first: until the pad refills.
  if (valueAsEnergy == 0)
    if (engine::Object* hint = at(tutorial, 1)) hint->setActive(true);
}

// Counts the bar up in steps of 10, about one per frame, and ends on the maximum itself.
engine::Routine GameManager::BatteryCharging(std::int32_t fillEnergy) {
  // Starting at 25 with a limit of 50, the gauge shows 25, 35, 45 and then 50, because 55 is
  // capped. The test comes after drawing, so the full value is shown before the routine ends.
  for (std::int32_t i = fillEnergy;; i += 10) {
    // Read again on each pass, so a limit raised during the charge becomes the new goal.
    const std::int32_t max = progress::energyMax();
    const std::int32_t shown = i < max ? i : max;
    bar(energyBarFilling, fraction(shown, max));
    label(energyText, ratio(shown, max));
    if (i >= max) co_return;
    co_await engine::waitSeconds(0.005);
  }
}

void GameManager::OnCoinChanged(std::int32_t coinCaunt) {
  // Starts from the stored balance rather than from `cauntDollar`, which belongs to the pay-in.
  // The sum is stored before it is shown.
  const std::int32_t coins = GamePrefs::SaturatingAdd(progress::coins(), coinCaunt);
  progress::setCoins(coins);
  showCoins(coins);
}

void GameManager::OnHealthChanged(std::int32_t valueHealth) {
  const std::int32_t max = progress::healthMax();
  bar(healthBarFilling, fraction(valueHealth, max));
  label(healthText, ratio(valueHealth, max));
}

void GameManager::OnHealthRegeneration() {
  bar(healthBarFilling, 1);
  label(healthText, ratio(progress::healthMax(), progress::healthMax()));
}

void GameManager::OpenUpgradeResources() {
  engine::Transform* parent = m_canvas ? &m_canvas->transform() : nullptr;
  // The joystick is hidden only if the copy was made; otherwise no panel would exist whose closing
  // brings it back.
  if (engine::Object* panel = engine::instantiate(upgradePanelResources, parent)) panelOpened(panel);
}

void GameManager::OpenUpgradeGun() {
  engine::Transform* parent = m_canvas ? &m_canvas->transform() : nullptr;
  if (engine::Object* panel = engine::instantiate(upgradePanelGan, parent)) panelOpened(panel);
}

void GameManager::panelOpened(engine::Object* panel) {
  panel->setActive(true);
  // Remembered so that onPhysicsStep can notice when the panel is destroyed. One reference is
  // kept, so a later panel takes the place of an earlier one.
  openPanel_ = engine::Ref<engine::Object>(panel);
  if (engine::Object* stick = joystick.get()) stick->setActive(false);
}

void GameManager::TutorialStart() {
  StartTutorial(0);
  StartTutorial(3);
}

void GameManager::StartTutorial(std::int32_t caunt) {
  engine::Object* hint = at(tutorial, caunt);
  if (!hint) return;
  // Hints 0 and 3 belong to level 1. On other levels they are switched off explicitly, in case the
  // scene holds them active.
  if (progress::level() != 1) {
    hint->setActive(false);
    return;
  }
  hint->setActive(true);
  startRoutine(Tutorial(caunt));
}

// A hint stays until what it asks for is done: the walking hint until the miner has walked
// kWalkedHint metres from where the run began, the mining hint until the first shot lands.
engine::Routine GameManager::Tutorial(std::int32_t caunt) {
  constexpr float kWalkedHint = 1.5f;
  engine::Object* player = engine().findWithTag("Player");
  // The starting point is taken once, when the routine begins; later frames measure from it and
  // not from the previous frame.
  const engine::Vec3 from = player ? player->transform().position() : engine::Vec3(0);
  // Cleared so that a shot from before the hint appeared does not end it. OnBasketChanged and
  // OnEnergyChanged set it.
  firstShotDone_ = false;
  for (;;) {
    co_await engine::nextFrame();
    if (caunt == 3 && firstShotDone_) break;
    if (caunt != 3) {
      // Looked up again each frame, since a pointer kept across the wait could outlive its object.
      // If the player is gone, the hint ends.
      player = engine().findWithTag("Player");
      if (!player) break;
      const engine::Vec3 d = player->transform().position() - from;
      // Height is ignored and squares are compared, which saves a root: moving 1.2 in x and 1 in z
      // gives 2.44, above 1.5 squared (2.25), so the hint ends.
      if (d.x * d.x + d.z * d.z >= kWalkedHint * kWalkedHint) break;
    }
  }
  if (engine::Object* hint = at(tutorial, caunt)) hint->setActive(false);
}

void GameManager::CoinPluss() {
  // Replaces the balance instead of adding to it: the result is 10000 whatever was there before.
  progress::setCoins(10000);
  showCoins(10000);
}

void GameManager::LevelRestart() {}

// Through the counter's count-up and bump when the coin text has one.
void GameManager::showCoins(std::int32_t coins) {
  if (engine::ui::Text* text = coinText.get())
    if (CoinCounter* counter = text->getComponent<CoinCounter>()) return counter->show(coins);
  label(coinText, std::to_string(coins));
}

// Build spots ---------------------------------------------------------------------------

void GameManager::BuildUpgrade() {
  // 0 shows the contact zone and its text, 1 the finished station and its text; another value
  // leaves the objects as they are. Only the built case disarms the spot, which ends its pay-in.
  const std::int32_t built = progress::upgradeStationBuilt();
  if (built == 0) {
    show(contactZonaUpgrade, true);
    show(contactUpgradeTXT, true);
    show(buildUpgrade, false);
    show(buildUpgradeTXT, false);
  } else if (built == 1) {
    stateUpgrade = false;
    show(contactZonaUpgrade, false);
    show(contactUpgradeTXT, false);
    show(buildUpgrade, true);
    show(buildUpgradeTXT, true);
  }
}

// Same rule as BuildUpgrade, for the health station; it runs at start and again when the last coin
// has been paid.
void GameManager::BuildHealth() {
  const std::int32_t built = progress::healthStationBuilt();
  if (built == 0) {
    show(contactZonaHealth, true);
    show(contactHealthTXT, true);
    show(buildHealth, false);
    show(buildHealthTXT, false);
  } else if (built == 1) {
    stateHealth = false;
    show(contactZonaHealth, false);
    show(contactHealthTXT, false);
    show(buildHealth, true);
    show(buildHealthTXT, true);
  }
}

void GameManager::OnBuildUpgrade() {
  stateUpgrade = true;
  // A fresh count also lifts the -1 that payIn leaves when the coins run out, so entering again
  // resumes a halted pay-in.
  cauntDollar = progress::coins();
  priceUpgrade = progress::upgradeStationOwed();
  // Makes the next payIn step refresh the display without taking a coin.
  upgradeEntered_ = true;
}

void GameManager::OnBuildHealth() {
  stateHealth = true;
  cauntDollar = progress::coins();
  priceHealth = progress::healthStationOwed();
  healthEntered_ = true;
}

void GameManager::onPhysicsStep() {
  // Built once and shared by all steps; they name members, not an object, so each call applies
  // them to its own GameManager.
  static const Spot upgrade{&GameManager::stateUpgrade,    &GameManager::priceUpgrade,
                            &GameManager::upgradeEntered_, &GameManager::dollarUpgradeTXT,
                            &GameManager::BuildUpgrade,    progress::kBuiltUpgrade,
                            progress::kOwedUpgrade};
  static const Spot health{&GameManager::stateHealth,    &GameManager::priceHealth,
                           &GameManager::healthEntered_, &GameManager::dollarHealthTXT,
                           &GameManager::BuildHealth,    progress::kBuiltHealth,
                           progress::kOwedHealth};
  // Each call reads the balance anew, so with both spots armed and paying, 10 coins become 9 and
  // then 8 within one step.
  payIn(upgrade);
  payIn(health);
  // The panel's close button destroys it: the joystick comes back with the next step.
  if (!openPanel_.empty() && !openPanel_.get()) {
    // A reference that was set but no longer finds its object means the panel was closed.
    // Resetting it makes this happen once per panel rather than on every step.
    openPanel_ = {};
    if (engine::Object* stick = joystick.get()) stick->setActive(true);
  }
}

// One step of a spot's pay-in. The coin is taken from the stored balance, never from a
// count made earlier, so coins credited or spent while the pay-in runs are kept.
void GameManager::payIn(const Spot& spot) {
  if (!(this->*spot.state)) return;
  // Checked before the count below, so that a last coin which empties the purse still finishes the
  // station: 3 coins for 3 owed end at 0 and 0, and the next step builds.
  if (progress::read(spot.priceKey) == 0) {
    // The flag has to be written before the build call, which reads it to choose what to show;
    // otherwise it would draw the unbuilt spot again.
    progress::write(spot.builtKey, 1);
    (this->*spot.build)();
    return;
  }
  // The purse ran dry earlier. The spot stays armed but takes nothing until a build spot is
  // entered again, even if coins arrive meanwhile.
  if (cauntDollar < 0) return;
  std::int32_t coins = progress::coins();
  std::int32_t price = progress::read(spot.priceKey);
  bool& entered = this->*spot.entered;
  // With 5 coins and 3 owed, the entry step stores 5 and 3 unchanged, the next three give 4 and 2,
  // 3 and 1, 2 and 0, and the fifth builds the station.
  if (entered) {
    entered = false;
  } else if (coins <= 0) {
    cauntDollar = -1;
    return;
  } else {
    --coins;
    --price;
  }
  // Balance and debt are stored in the same step, so a part payment is kept: leaving after 2 of 5
  // coins keeps 3 owed for the next entry.
  progress::setCoins(coins);
  showCoins(coins);
  progress::write(spot.priceKey, price);
  label(this->*spot.priceLabel, std::to_string(price));
  // One less than the balance, so it turns negative exactly when no coin is left. Both spots share
  // this count, so one running dry halts the other too.
  cauntDollar = coins - 1;
  this->*spot.price = price - 1;
}

}  // namespace game
