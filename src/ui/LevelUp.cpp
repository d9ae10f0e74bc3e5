/*
 * Fills in the level number once at start, then relies on a delayed call to hide the banner.
 */
#include "src/ui/LevelUp.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"

namespace game {

ORE_DEFINE_COMPONENT(LevelUp)

void LevelUp::describe(engine::TypeBuilder<LevelUp>& t) {
  t.field("levelText", &LevelUp::levelText).tooltip("Shows the level number");
  t.op("CloseLevelUp", &LevelUp::CloseLevelUp);
}

void LevelUp::onStarted() {
  if (auto* label = levelText.get()) label->setText(std::to_string(progress::level()));
  // The call goes by name, so keep it equal to the op name in describe.
  invoke("CloseLevelUp", 1.5f);
}

void LevelUp::CloseLevelUp() { object().setActive(false); }

}  // namespace game
