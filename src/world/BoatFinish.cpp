#include "src/world/BoatFinish.h"

namespace game {

ORE_DEFINE_COMPONENT(BoatFinish)

void BoatFinish::describe(engine::TypeBuilder<BoatFinish>& t) {
  t.field("_floatBoat", &BoatFinish::_floatBoat).tooltip("True once the character is aboard");
}

}  // namespace game
