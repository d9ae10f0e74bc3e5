/*
 * Guards the integers of saved progress at both ends: creation replaces zeros with defaults, and
 * later reads are clamped to a per-key table. Both work on the shared preference store, but only
 * seeding writes to it.
 */
#include "src/core/GamePrefs.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace game {

ORE_DEFINE_COMPONENT(GamePrefs)

void GamePrefs::describe(engine::TypeBuilder<GamePrefs>&) {}

void GamePrefs::Seed() {
  // The stored value itself, not the value as read within its range: a 0 is what is seeded.
  auto& store = engine::prefs();
  for (const auto& [key, value] : kDefaults)
    if (store.getInt(key) == 0) store.setInt(key, value);
}

std::int32_t GamePrefs::Read(std::string_view key) {
  auto& store = engine::prefs();
  const std::int32_t value = store.getInt(key);
  // Without this exit an unwritten level would be clamped from 0 to 1 and logged as damaged.
  if (!store.hasKey(key)) return value;
  for (const Range& r : kRanges) {
    if (r.key != key) continue;
    if (value >= r.lo && value <= r.hi) return value;
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(key)).second)
      engine::log::warning("saved {} {} is outside {} to {}; the game reads {}", key, value, r.lo, r.hi,
                           std::clamp(value, r.lo, r.hi));
    return std::clamp(value, r.lo, r.hi);
  }
  return value;
}

// The sum is formed in 64 bits, so INT32_MAX + 1 is 2147483648 before being clamped to 2147483647.
std::int32_t GamePrefs::SaturatingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

void GamePrefs::onCreated() { Seed(); }

}  // namespace game
