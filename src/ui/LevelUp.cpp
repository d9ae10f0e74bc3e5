/*
 * Reads the level once at start, so a later change is not shown by this banner, and queues the
 * hiding by the same name that `describe` registers for it.
 */
#include "src/ui/LevelUp.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "src/core/GamePrefs.h"

#include <string>

namespace game {

ORE_DEFINE_COMPONENT(LevelUp)

void LevelUp::describe(engine::TypeBuilder<LevelUp>& t) {
  t.field("levelText", &LevelUp::levelText).tooltip("Shows the level number");
  t.op("CloseLevelUp", &LevelUp::CloseLevelUp);
}

void LevelUp::onStarted() {
  if (auto* label = levelText.get()) label->setText(std::to_string(GamePrefs::Read("LEVEL")));
  invoke("CloseLevelUp", 1.5f);
}

void LevelUp::CloseLevelUp() { object().setActive(false); }

}  // namespace game
