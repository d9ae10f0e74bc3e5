#pragma once
// The saved progress, one typed accessor per key of the store, so that the spelling of a key
// and the formulas derived from it live here and nowhere else. Every call reads or writes the
// store at once and nothing is cached: a component reads progress when it needs it and writes
// it the moment it changes, so two readers never disagree.
//
// - A key that was never written reads as 0 (the store's rule); `GamePrefs` seeds the defaults.
// - Reads go through `GamePrefs::Read`: a fixed key's value outside its range reads as the
//   nearest end (with one warning); sums saturate at the 32-bit limits.
// - The button families: a laser button's key is its object's name (1 once bought), an upgrade
//   button's purchase count is its object's name followed by "_PRICE_CAUNT", and the stat it
//   raises is a key named in the scene (one of `kBasketMax`, `kHealthMax`, `kSpeedLevel`,
//   `kEnergyMax`).
#include <cstdint>
#include <string>
#include <string_view>

namespace game::progress {

inline constexpr std::string_view kLevel = "LEVEL";
inline constexpr std::string_view kCoins = "COIN";
inline constexpr std::string_view kBasketMax = "BASKETmax";
inline constexpr std::string_view kHealthMax = "HEALTHmax";
inline constexpr std::string_view kSpeedLevel = "SPEEDMoveMax";
inline constexpr std::string_view kCarriedOther = "STARTcauntBASKET";
inline constexpr std::string_view kCarriedThisLevel = "FINISHcauntBASKET";
inline constexpr std::string_view kActiveLaser = "ACTIVE_LASER";
inline constexpr std::string_view kEnergyMax = "ENERGYmax";
inline constexpr std::string_view kBuiltUpgrade = "BUILD_Upgrade";
inline constexpr std::string_view kBuiltHealth = "BUILD_Health";
inline constexpr std::string_view kOwedUpgrade = "Price_BUILD_Upgrade";
inline constexpr std::string_view kOwedHealth = "Price_BUILD_Health";

/// Any key, for the few places whose key comes from the scene (a build spot's, a button's).
std::int32_t read(std::string_view key);
void write(std::string_view key, std::int32_t value);

/// The current level, 1 to 16.
std::int32_t level();
void setLevel(std::int32_t level);

/// The coin balance.
std::int32_t coins();
void setCoins(std::int32_t coins);
/// Whether the balance covers `price`.
bool canAfford(std::int32_t price);
/// Takes `price` from a balance above 0 (a balance of 0 or less is left alone, so a price
/// above the balance may leave it below 0, as a purchase always has).
void spend(std::int32_t price);

std::int32_t basketMax();
std::int32_t healthMax();
std::int32_t energyMax();
/// The speed level the move, turn and animation speeds derive from.
std::int32_t speedLevel();
/// World units per second at full deflection: the speed level + 4.
std::int32_t moveSpeed();
/// The move speed for the first step after a purchase: the speed level + 5.
std::int32_t moveSpeedAfterUpgrade();
/// The turn rate after a move step: the speed level + 7.
float turnSpeed();
/// The character animator's playback speed: (the speed level + 5) / 3.5.
float animationSpeed();

/// The two build spots: 1 once the station is built, and the coins still owed for it.
std::int32_t upgradeStationBuilt();
std::int32_t healthStationBuilt();
std::int32_t upgradeStationOwed();
std::int32_t healthStationOwed();

/// The laser model in use.
std::int32_t activeLaser();
void setActiveLaser(std::int32_t laser);

/// Pieces carried over to the next level, counted at the jump to the boat.
std::int32_t carriedOther();
void setCarriedOther(std::int32_t count);
std::int32_t carriedThisLevel();
void setCarriedThisLevel(std::int32_t count);

/// The stat an upgrade button raises, by the key its scene names.
std::int32_t stat(std::string_view key);
void raiseStat(std::string_view key, std::int32_t by);

/// An upgrade button's purchase count, under its object's name.
std::string purchaseCountKey(std::string_view buttonName);
std::int32_t purchaseCount(std::string_view buttonName);
void setPurchaseCount(std::string_view buttonName, std::int32_t count);
/// Whether the laser of the button named `buttonName` was bought (its key is not 0).
bool laserBought(std::string_view buttonName);
void setLaserBought(std::string_view buttonName, bool bought);

}  // namespace game::progress
