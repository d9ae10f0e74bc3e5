/*
 * Draws a single HSV colour when the object starts and hands it to CreatePaletteMaterial::Paint
 * with the whole list, so the renderers share one draw instead of getting one each.
 */
#include "src/dressing/RandomColoredMaterial.h"

#include "engine/core/Random.h"
#include "src/dressing/CreatePaletteMaterial.h"

namespace game {

ORE_DEFINE_COMPONENT(RandomColoredMaterial)

void RandomColoredMaterial::describe(engine::TypeBuilder<RandomColoredMaterial>& t) {
  t.field("renderers", &RandomColoredMaterial::renderers)
      .tooltip("Renderers painted with one random warm colour");
}

void RandomColoredMaterial::onStarted() {
  CreatePaletteMaterial::Paint(renderers, engine::Random::colorHSV(0, 0.25f, 0.4f, 1, 0, 1));
}

}  // namespace game
