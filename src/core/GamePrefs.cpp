#include "src/core/GamePrefs.h"

#include "engine/core/Prefs.h"

namespace game {

ORE_DEFINE_COMPONENT(GamePrefs)

void GamePrefs::describe(engine::TypeBuilder<GamePrefs>&) {}

void GamePrefs::Seed() {
  auto& store = engine::prefs();
  for (const auto& [key, value] : kDefaults)
    if (store.getInt(key) == 0) store.setInt(key, value);
}

void GamePrefs::onCreated() { Seed(); }

}  // namespace game
