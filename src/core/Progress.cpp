/*
 * Maps named progress values onto integer keys of the preference store. Reads pass through
 * GamePrefs::Read, while writes go straight to the store unclamped, so an out-of-range value is
 * corrected only when it is read back. The speed figures are computed from the stored speed level
 * on each call and have no keys of their own.
 */
#include "src/core/Progress.h"

#include "engine/core/Prefs.h"
#include "src/core/GamePrefs.h"

namespace game::progress {

std::int32_t read(std::string_view key) { return GamePrefs::Read(key); }
void write(std::string_view key, std::int32_t value) { engine::prefs().setInt(key, value); }

std::int32_t level() { return read(kLevel); }
void setLevel(std::int32_t level) { write(kLevel, level); }

std::int32_t coins() { return read(kCoins); }
void setCoins(std::int32_t coins) { write(kCoins, coins); }
bool canAfford(std::int32_t price) { return coins() >= price; }
void spend(std::int32_t price) {
  // With 30 coins and a price of 50, -20 is stored, and the next coins() reads it as 0.
  if (const std::int32_t balance = coins(); balance > 0) setCoins(balance - price);
}

std::int32_t basketMax() { return read(kBasketMax); }
std::int32_t healthMax() { return read(kHealthMax); }
std::int32_t energyMax() { return read(kEnergyMax); }
std::int32_t speedLevel() { return read(kSpeedLevel); }
std::int32_t moveSpeed() { return speedLevel() + 4; }
// Speed level 1 gives 6 here, the same as moveSpeed() at level 2.
std::int32_t moveSpeedAfterUpgrade() { return speedLevel() + 5; }
float turnSpeed() { return static_cast<float>(speedLevel() + 7); }
float animationSpeed() { return static_cast<float>(speedLevel() + 5) / 3.5f; }

std::int32_t upgradeStationBuilt() { return read(kBuiltUpgrade); }
std::int32_t healthStationBuilt() { return read(kBuiltHealth); }
std::int32_t upgradeStationOwed() { return read(kOwedUpgrade); }
std::int32_t healthStationOwed() { return read(kOwedHealth); }

std::int32_t activeLaser() { return read(kActiveLaser); }
void setActiveLaser(std::int32_t laser) { write(kActiveLaser, laser); }

std::int32_t carriedOther() { return read(kCarriedOther); }
void setCarriedOther(std::int32_t count) { write(kCarriedOther, count); }
std::int32_t carriedThisLevel() { return read(kCarriedThisLevel); }
void setCarriedThisLevel(std::int32_t count) { write(kCarriedThisLevel, count); }

std::int32_t stat(std::string_view key) { return read(key); }
// The sum is limited only to 32 bits: raising a basket maximum of 1000 by 5 stores 1005, which
// still reads as 1000.
void raiseStat(std::string_view key, std::int32_t by) { write(key, GamePrefs::SaturatingAdd(read(key), by)); }

// The suffix is part of the saved key, so changing its spelling would make existing counts read as
// 0.
std::string purchaseCountKey(std::string_view buttonName) { return std::string(buttonName) + "_PRICE_CAUNT"; }
std::int32_t purchaseCount(std::string_view buttonName) { return read(purchaseCountKey(buttonName)); }
void setPurchaseCount(std::string_view buttonName, std::int32_t count) {
  write(purchaseCountKey(buttonName), count);
}
bool laserBought(std::string_view buttonName) { return read(buttonName) != 0; }
void setLaserBought(std::string_view buttonName, bool bought) { write(buttonName, bought ? 1 : 0); }

}  // namespace game::progress
