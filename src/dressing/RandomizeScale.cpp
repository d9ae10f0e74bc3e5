/*
 * Picks a random scale once, at start, and writes it over the local scale, so the size authored in
 * the scene does not carry into the result.
 */
#include "src/dressing/RandomizeScale.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(RandomizeScale)

void RandomizeScale::describe(engine::TypeBuilder<RandomizeScale>& t) {
  t.field("globalScaleMultiplier", &RandomizeScale::globalScaleMultiplier);
  t.field("scaleUniformly", &RandomizeScale::scaleUniformly).tooltip("One draw for all three axes");
  t.field("uniformScaleMin", &RandomizeScale::uniformScaleMin);
  t.field("uniformScaleMax", &RandomizeScale::uniformScaleMax);
  t.field("xScaleMin", &RandomizeScale::xScaleMin);
  t.field("xScaleMax", &RandomizeScale::xScaleMax);
  t.field("yScaleMin", &RandomizeScale::yScaleMin);
  t.field("yScaleMax", &RandomizeScale::yScaleMax);
  t.field("zScaleMin", &RandomizeScale::zScaleMin);
  t.field("zScaleMax", &RandomizeScale::zScaleMax);
}

void RandomizeScale::onStarted() { RandomizeObjectScale(); }

void RandomizeScale::RandomizeObjectScale() {
  engine::Vec3 s;
  if (scaleUniformly) {
    // One draw fills all three components, which keeps the proportions equal; this branch takes
    // one number from the generator where the other takes three.
    s = engine::Vec3(engine::Random::range(uniformScaleMin, uniformScaleMax));
  } else {
    s.x = engine::Random::range(xScaleMin, xScaleMax);
    s.y = engine::Random::range(yScaleMin, yScaleMax);
    s.z = engine::Random::range(zScaleMin, zScaleMax);
  }
  // The multiplier applies to both branches, after the draw: a uniform draw of 0.5 with a
  // multiplier of 2 gives a scale of 1 on each axis.
  transform().setLocalScale(s * globalScaleMultiplier);
}

}  // namespace game
