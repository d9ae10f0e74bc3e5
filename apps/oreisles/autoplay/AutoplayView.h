#pragma once
// What the autoplay bot sees when it looks at the game: the character's place, the tagged
// places of the level, the numbers on the HUD, the saved progress and the buttons of an
// open upgrade panel. It is a snapshot, taken afresh every frame by `look`; nothing in it
// changes the game.
//
// The bot reads only what a player can see or knows: positions and extents of tagged
// objects (deposits "Container", pieces lying on the ground, "Empty", "Energy", "Health",
// "BuildUpgrade", "BuildHealth", "JumpCube", "CharacterStart", "Enemies"), the upgrade
// zones, the HUD labels ("v/max" basket, health and energy, coins), the laser's current
// target (the rock the beam points at) and the labels and clickability of panel buttons.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/gfx/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {
class Engine;
class Object;
namespace ui {
class Button;
}
}  // namespace engine

namespace ore {

/// A place on the ground plane: the centre of an object's collider box (or its position)
/// and the half extents of that box on x and z.
struct Place {
  engine::Ref<engine::Object> object;
  engine::Vec2 center{0};
  engine::Vec2 half{0};
  /// The larger half extent: how far from the centre the object reaches.
  float radius() const { return std::max(half.x, half.y); }
  bool contains(engine::Vec2 p, float margin = 0) const;
};

/// A HUD counter written as "value/max".
struct Gauge {
  bool known = false;
  int value = 0;
  int max = 0;
  std::string text;
};

/// One button of an open upgrade panel.
struct Offer {
  engine::ui::Button* button = nullptr;
  /// The stat a resource button raises ("BASKETmax"...), or empty for a laser button.
  std::string stat;
  /// The laser model a laser button buys; -1 for a resource button.
  int laser = -1;
  /// The price its label shows; -1 when none (at the maximum).
  int price = -1;
  /// Clickable now (interactable, not at its maximum or bought).
  bool clickable = false;
  /// Still something to buy: not at the maximum, not bought, and for a laser a model
  /// better than the one in use.
  bool wanted = false;
};

class AutoplayView {
 public:
  /// Takes a new snapshot of the engine's active scene.
  void look(engine::Engine& engine);

  // The character.
  bool hasPlayer = false;
  engine::Ref<engine::Object> player;
  engine::Vec2 position{0};
  float height = 0;
  /// Standing on (a child of) the arrival boat or the departure boat.
  bool onArrivalBoat = false;
  bool onDepartureBoat = false;
  /// From a death until the character stands up again.
  bool dead = false;
  /// The deposit the beam points at, if any.
  std::optional<Place> target;
  /// The targeting range of the character.
  float range = 0;
  /// The laser's beam is showing.
  bool beamOn = false;

  // The level.
  std::vector<Place> deposits;
  std::vector<Place> pieces;   // lying on the ground, not carried, not delivered
  std::vector<Place> dollars;  // dollar coins to pick up
  std::vector<Place> enemies;
  std::optional<Place> start, delivery, energyPad, healthPad, jump;
  std::optional<Place> buildUpgrade, buildHealth;
  std::optional<Place> zoneResources, zoneLasers;

  // The HUD and saved progress.
  Gauge basket, health, energy;
  /// The "FULL" sign over the basket bar shows. It stays up when a purchase redraws the bar
  /// as "0/max" with the full basket still on the character's back (which then takes no
  /// piece until it is delivered).
  bool basketFullSign = false;
  /// The price labels over the two build spots (-1 when unreadable).
  int priceUpgrade = -1, priceHealth = -1;
  int coins = 0;
  int level = 0;
  int activeLaser = 0;

  // An open upgrade panel.
  bool panelOpen = false;
  std::vector<Offer> offers;
  std::vector<engine::ui::Button*> closeButtons;

  /// Number of pieces carried (children of the character with a piece component).
  int carried = 0;

 private:
  // Collider boxes already measured, kept from look to look: a deposit's hull is measured
  // again only when its object, its placement (its transform's and its parents' change
  // counts) or its shape changed.
  struct Box {
    std::uint64_t uid = 0, placement = 0, meshVersion = 0;
    engine::ColliderShape shape;
    engine::gfx::Bounds bounds;
  };
  std::unordered_map<const engine::Collider*, Box> boxes_;
  Place placeOf(engine::Object& o);
  std::optional<Place> firstTagged(engine::Engine& e, const char* tag);
  template <class Zone>
  std::optional<Place> firstZone(engine::Engine& e);
};

/// Parses "value/max" (also "107/100" while the energy bar counts up); false otherwise.
bool parseGauge(const std::string& text, Gauge& out);
/// Parses a decimal integer label; nullopt for anything else (" ", "MAX").
std::optional<int> parseNumber(const std::string& text);

}  // namespace ore
