/*
 * Draws one palette colour and uses it for both the camera background and the scene fog, so the
 * two match. The colour comes first: if PickColor fails, neither the camera nor the fog is
 * touched.
 */
#include "src/dressing/WorldColors.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "src/dressing/CreatePaletteMaterial.h"

namespace game {

ORE_DEFINE_COMPONENT(WorldColors)

void WorldColors::describe(engine::TypeBuilder<WorldColors>& t) {
  t.field("colorPalette", &WorldColors::colorPalette).tooltip("Palette asset (\"@palettes/x.json\")");
  t.field("myCamera", &WorldColors::myCamera).tooltip("Camera whose background takes the colour");
  t.field("fogMin", &WorldColors::fogMin).tooltip("One end of the fog density draw");
  t.field("fogMax", &WorldColors::fogMax).tooltip("Other end of the fog density draw");
}

void WorldColors::onStarted() {
  engine::Color color;
  if (!CreatePaletteMaterial::PickColor(colorPalette.get(), object(), "WorldColors", color)) return;
  // The camera is optional; without one the fog still changes.
  if (engine::gfx::Camera* camera = myCamera.get()) camera->backgroundColor = color;
  engine::SceneSettings& s = object().scene().settings;
  s.fog.color = color;
  // Sorting the ends lets them be given either way round: the defaults 0.05 and 0.04 draw between
  // 0.04 and 0.05.
  s.fog.density = engine::Random::range(std::min(fogMin, fogMax), std::max(fogMin, fogMax));
}

}  // namespace game
