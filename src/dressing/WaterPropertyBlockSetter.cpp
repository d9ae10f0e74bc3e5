/*
 * Copies the look fields into one property block and lays it over the materials of the renderers
 * on and below the object. The fields are read only inside Apply, so a change to them shows after
 * the next Apply; the start step makes the first call.
 */
#include "src/dressing/WaterPropertyBlockSetter.h"

#include "engine/core/Object.h"
#include "engine/gfx/Renderer.h"

namespace game {

ORE_DEFINE_COMPONENT(WaterPropertyBlockSetter)

void WaterPropertyBlockSetter::describe(engine::TypeBuilder<WaterPropertyBlockSetter>& t) {
  t.field("shallowColor", &WaterPropertyBlockSetter::shallowColor);
  t.field("deepColor", &WaterPropertyBlockSetter::deepColor);
  t.field("waveHeight", &WaterPropertyBlockSetter::waveHeight)
      .range(0, 2)
      .tooltip("World units from rest to crest");
  t.field("waveLength", &WaterPropertyBlockSetter::waveLength)
      .range(0.1f, 50)
      .tooltip("World units from crest to crest");
  t.field("waveSpeed", &WaterPropertyBlockSetter::waveSpeed).range(0, 10).tooltip("Wave phase per second");
  t.field("depthFade", &WaterPropertyBlockSetter::depthFade)
      .range(0.01f, 20)
      .tooltip("Depth over which the colour turns deep");
  t.field("foamWidth", &WaterPropertyBlockSetter::foamWidth)
      .range(0, 5)
      .tooltip("Depth of the foam band at the shore");
  t.op("Apply", &WaterPropertyBlockSetter::Apply);
}

void WaterPropertyBlockSetter::onStarted() { Apply(); }

void WaterPropertyBlockSetter::Apply() {
  // Emptied first, so the block holds just the values set below.
  block_.clear();
  // The names are the keys under which the material receives the values, so they must match its
  // parameter names. The block has to be complete before the loop applies it.
  block_.setColor("_Color", shallowColor);
  block_.setColor("_DeepColor", deepColor);
  block_.setFloat("_WaveHeight", waveHeight);
  block_.setFloat("_WaveLength", waveLength);
  block_.setFloat("_WaveSpeed", waveSpeed);
  block_.setFloat("_DepthFade", depthFade);
  block_.setFloat("_FoamWidth", foamWidth);
  for (engine::gfx::Renderer* r : object().getComponentsInChildren<engine::gfx::Renderer>(true))
    for (const auto& m : r->materials())
      if (m) block_.applyTo(*m);
}

}  // namespace game
