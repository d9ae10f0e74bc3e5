#pragma once
// What a player of the running game sees and knows, as one plain picture: the character's
// place, the tagged places of the level, the numbers on the HUD, the saved progress and the
// buttons of an open upgrade panel or of the consent screen. The game fills it on request
// (`PlaySnapshotTaker::take`, once a frame for the bot); nothing in it changes the game,
// and a reader needs none of the game's classes: the autoplay bot and the page's state read
// the game through this header only, so the game's own names stay inside src/.
//
// Only what a player can see or knows is in it: positions and extents of tagged objects
// (deposits "Container", pieces lying on the ground, "Empty", "Energy", "Health",
// "BuildUpgrade", "BuildHealth", "JumpCube", "CharacterStart", "Enemies"), the upgrade
// zones, the HUD labels ("v/max" basket, health and energy, coins), the laser's current
// target (the rock the beam points at) and the labels and clickability of panel buttons.
// The objects and buttons it names are the engine's, to walk to and to press as a person
// would; they stay valid for the frame the snapshot was taken in (an object through its
// `Ref` for longer).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {
class Runtime;
class Object;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

/// A place on the ground plane: the centre of an object's collider box (or its position)
/// and the half extents of that box on x and z.
struct Place {
  engine::Ref<engine::Object> object;
  engine::Vec2 center{0};
  engine::Vec2 half{0};
  /// The object is a piece (it flies to a character that comes near); set in the lists of
  /// pieces and dollar coins.
  bool piece = false;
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

/// The stats an upgrade panel's resource buttons raise (`Offer::stat`).
inline constexpr std::string_view kStatBasket = "BASKETmax";
inline constexpr std::string_view kStatEnergy = "ENERGYmax";
inline constexpr std::string_view kStatSpeed = "SPEEDMoveMax";
inline constexpr std::string_view kStatHealth = "HEALTHmax";

/// One button of an open upgrade panel.
struct Offer {
  engine::ui::Button* button = nullptr;
  /// The stat a resource button raises (one of the kStat names), or empty for a laser
  /// button.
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

/// The islands of the game; after the last the levels start again from the first.
inline constexpr int kIslandCount = 16;

/// The saved progress a player knows: coins, the level being played, the laser in use.
struct PlayProgress {
  int coins = 0;
  int level = 0;
  int activeLaser = 0;
};

struct PlaySnapshot {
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
  /// How high the following camera sits above the character (its offset's y), when there
  /// is one: low in its close-up framing.
  std::optional<float> cameraHeight;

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

  /// The consent screen is up and stops the game until it is answered: its decline button.
  engine::ui::Button* consentDecline = nullptr;

  /// Number of pieces carried (children of the character with a piece component).
  int carried = 0;
};

/// Fills snapshots of an engine's active scene. It keeps the collider boxes it measured
/// from one snapshot to the next, so one taker serves one reader, frame after frame.
class PlaySnapshotTaker {
 public:
  /// Replaces `out` with the scene as it is now; `out`'s lists keep their storage, so a
  /// snapshot a frame allocates little.
  void take(engine::Runtime& engine, PlaySnapshot& out);

 private:
  // Collider boxes already measured: a deposit's hull is measured again only when its
  // object, its placement (its transform's and its parents' change counts) or its shape
  // changed.
  struct Box {
    std::uint64_t uid = 0, placement = 0, meshVersion = 0;
    engine::ColliderShape shape;
    engine::Bounds bounds;
  };
  std::unordered_map<const engine::Collider*, Box> boxes_;
  Place placeOf(engine::Object& o);
  std::optional<Place> firstTagged(engine::Runtime& e, const char* tag);
  template <class Zone>
  std::optional<Place> firstZone(engine::Runtime& e);
};

/// The active scene is a level (the game runs in it), not the boot scene.
bool levelLoaded(engine::Runtime& engine);
/// The saved progress as it is now (between snapshots, after a purchase for instance).
PlayProgress savedProgress();

/// Parses "value/max" (also "107/100" while the energy bar counts up); false otherwise.
bool parseGauge(const std::string& text, Gauge& out);
/// Parses a decimal integer label; nullopt for anything else (" ", "MAX").
std::optional<int> parseNumber(const std::string& text);

}  // namespace game
