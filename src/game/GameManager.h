#pragma once
// The central component of a level scene.
//
// At start it builds the layout of the saved level under `_buildPoint`, fills the HUD, sets
// up the two build spots and reports the level start to the SDK facade. While enabled it
// keeps the HUD in step with the basket, health, energy and coin channels, runs the energy
// bar's recharge, shows the hints and opens the upgrade panels. Every number it
// shows comes from the progress store or from a channel payload, read when it is needed.
//
// Build spots: entering a spot (`OnBuildUpgrade`, `OnBuildHealth`) starts its pay-in, which
// moves one coin per physics step from the stored "COIN" into the spot until the stored
// price is 0; the step after that shows the building, for good. The first step after an
// entry writes the stored values as they are; every later step takes one coin from the
// stored balance (so coins credited or spent meanwhile count) and one unit of price. When
// the balance is empty the pay-in idles until the spot is entered again. Two running
// pay-ins take two coins per step.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "src/core/Channel.h"

namespace engine {
class Object;
class Transform;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class GameManager final : public engine::Component {
  ORE_COMPONENT(GameManager)

 public:
  /// Level layouts by level number (element 0 is never built).
  std::vector<engine::Prefab> _level;
  engine::Ref<engine::Transform> _buildPoint;
  /// Hints: 0 (walk) and 3 (mine) when the first level's run begins, each until it is done;
  /// 1 when the energy is empty, on every level, until a pad refills it; 2 basket full.
  std::vector<engine::Ref<engine::Object>> tutorial;
  engine::Ref<engine::ui::Text> basketText;
  engine::Ref<engine::ui::Image> basketBarFilling;
  engine::Ref<engine::Object> basketFull;
  engine::Ref<engine::ui::Text> healthText;
  engine::Ref<engine::ui::Image> healthBarFilling;
  engine::Ref<engine::ui::Text> energyText;
  engine::Ref<engine::ui::Image> energyBarFilling;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> coinText;
  engine::Prefab upgradePanelResources;
  engine::Prefab upgradePanelGan;
  engine::Ref<engine::Object> _levelComplete;
  /// The floating joystick: hidden while an upgrade panel is open, so its ring does not show
  /// through the panel; back when the panel closes.
  engine::Ref<engine::Object> joystick;

  // Build spots.
  engine::Ref<engine::Object> contactZonaUpgrade;
  engine::Ref<engine::Object> contactZonaHealth;
  engine::Ref<engine::Object> contactUpgradeTXT;
  engine::Ref<engine::Object> contactHealthTXT;
  engine::Ref<engine::Object> buildUpgrade;
  engine::Ref<engine::Object> buildHealth;
  engine::Ref<engine::Object> buildUpgradeTXT;
  engine::Ref<engine::Object> buildHealthTXT;
  engine::Ref<engine::ui::Text> dollarUpgradeTXT;
  engine::Ref<engine::ui::Text> dollarHealthTXT;
  /// A pay-in into that spot is running.
  bool stateUpgrade = false;
  bool stateHealth = false;
  /// The balance the next pay-in step writes; below 0 while the pay-ins idle.
  std::int32_t cauntDollar = 0;
  /// The prices the next pay-in steps write.
  std::int32_t priceUpgrade = 0;
  std::int32_t priceHealth = 0;

  /// The layout built at start.
  engine::Ref<engine::Object> newlevel;
  /// The HUD canvas (the object named "CanvasGame").
  engine::Ref<engine::ui::Canvas> m_canvas;

  // Channel handlers.
  void TutorialStart();
  void LevelRestart();
  void OnBasketChanged(std::int32_t valueAsBasket);
  void OnEnergyChanged(std::int32_t valueAsEnergy);
  void OnCoinChanged(std::int32_t coinCaunt);
  void OpenUpgradeResources();
  void OpenUpgradeGun();
  void UpgradeResourceUI();
  void OnHealthRegeneration();
  void OnHealthChanged(std::int32_t valueHealth);
  void OnBuildUpgrade();
  void OnBuildHealth();

  /// Sets "COIN" to 10000 (a debug control of the HUD).
  void CoinPluss();
  void BildLevel();
  void StartTutorial(std::int32_t caunt);
  /// Shows the spot or the building by the saved flag.
  void BuildUpgrade();
  void BuildHealth();

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;
  void onPhysicsStep() override;

 private:
  Subscriptions subs_;
  struct Spot;
  engine::Routine Tutorial(std::int32_t caunt);
  engine::Routine BatteryCharging(std::int32_t fillEnergy);
  void payIn(const Spot& spot);
  void showSpot(const Spot& spot);
  void showCoins(std::int32_t coins);

  // Set by an entry: the spot's next pay-in step writes the stored values unchanged.
  bool upgradeEntered_ = false;
  bool healthEntered_ = false;
  // The upgrade panel opened last, while it is open and the joystick hidden for it.
  engine::Ref<engine::Object> openPanel_;
  void panelOpened(engine::Object* panel);
  // A shot has landed (energy spent or a piece picked up) since the hints showed.
  bool firstShotDone_ = false;
};

}  // namespace game
