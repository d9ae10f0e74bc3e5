/*
 * Picks one entry number from the level and uses it for both the plane and the hill list, so the
 * two colours belong together. All checks come before the first setColor, so either both materials
 * change or neither does.
 */
#include "src/dressing/RendererColor.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "src/core/Progress.h"

namespace game {

ORE_DEFINE_COMPONENT(RendererColor)

void RendererColor::describe(engine::TypeBuilder<RendererColor>& t) {
  t.field("startRand", &RendererColor::startRand)
      .tooltip("Offset added to the level number to pick the colours");
  t.field("colorsPlane", &RendererColor::colorsPlane);
  t.field("materialPlane", &RendererColor::materialPlane);
  t.field("colorsHill", &RendererColor::colorsHill);
  t.field("materialHill", &RendererColor::materialHill);
  t.field("randColor", &RendererColor::randColor);
}

void RendererColor::onStarted() {
  // This takes a number from the shared generator, so removing it may shift later random results
  // under a fixed seed.
  randColor = engine::Random::range(0, static_cast<int>(colorsPlane.size()) - 1);
  // Added in 64 bits so that a large `startRand` cannot overflow. Level 3 with `startRand` 2 gives
  // entry 5, which needs lists of at least 6.
  const std::int64_t i = static_cast<std::int64_t>(progress::level()) + startRand;
  auto fits = [i](const std::vector<engine::Color>& list) {
    return i >= 0 && i < static_cast<std::int64_t>(list.size());
  };
  if (!fits(colorsPlane) || !fits(colorsHill)) {
    engine::log::warning(
        "RendererColor on \"{}\": no colour entry {} (colorsPlane has {}, colorsHill has {})",
        object().name(), i, colorsPlane.size(), colorsHill.size());
    return;
  }
  if (!materialPlane || !materialHill) {
    engine::log::warning("RendererColor on \"{}\": materialPlane and materialHill must both be set",
                         object().name());
    return;
  }
  materialPlane->setColor(colorsPlane[static_cast<size_t>(i)]);
  materialHill->setColor(colorsHill[static_cast<size_t>(i)]);
}

}  // namespace game
