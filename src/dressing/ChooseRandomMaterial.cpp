/*
 * Start-up work in a single pass: onStarted guards against an empty list, draws an index and hands
 * that material to the referenced renderer.
 */
#include "src/dressing/ChooseRandomMaterial.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(ChooseRandomMaterial)

void ChooseRandomMaterial::describe(engine::TypeBuilder<ChooseRandomMaterial>& t) {
  t.field("materialsToChooseFrom", &ChooseRandomMaterial::materialsToChooseFrom)
      .tooltip("Candidate materials");
  t.field("thisRenderer", &ChooseRandomMaterial::thisRenderer).tooltip("Renderer that receives the choice");
}

void ChooseRandomMaterial::onStarted() {
  // Must precede the draw: an empty list has no element that an index could name.
  if (materialsToChooseFrom.empty()) {
    engine::log::warning("ChooseRandomMaterial on \"{}\": no materials to choose from", object().name());
    return;
  }
  // The draw comes before the renderer check, so a missing renderer still uses up one random
  // number.
  const auto& pick = materialsToChooseFrom[static_cast<size_t>(
      engine::Random::index(static_cast<int>(materialsToChooseFrom.size())))];
  if (engine::gfx::Renderer* r = thisRenderer.get()) r->setMaterial(pick);
}

}  // namespace game
