#include "src/core/GamePrefs.h"

namespace game {

ORE_DEFINE_COMPONENT(GamePrefs)

void GamePrefs::describe(engine::TypeBuilder<GamePrefs>&) {}

void GamePrefs::Seed() {
  for (const auto& [key, value] : kDefaults)
    if (progress::read(key) == 0) progress::write(key, value);
}

void GamePrefs::onCreated() { Seed(); }

}  // namespace game
