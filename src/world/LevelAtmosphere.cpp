/*
 * Lays the current level's values over the active scene's settings once, at start, so a level
 * number that changes later has no effect here until the component starts again. Each list is
 * looked up on its own: a level can replace the fog and still keep the scene's light.
 */
#include "src/world/LevelAtmosphere.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "src/core/Progress.h"

namespace game {

ORE_DEFINE_COMPONENT(LevelAtmosphere)

void LevelAtmosphere::describe(engine::TypeBuilder<LevelAtmosphere>& t) {
  t.field("fogColors", &LevelAtmosphere::fogColors).tooltip("By level; index 0 unused");
  t.field("fogDensities", &LevelAtmosphere::fogDensities);
  t.field("lightColors", &LevelAtmosphere::lightColors);
  t.field("ambientColors", &LevelAtmosphere::ambientColors);
  t.field("skyColors", &LevelAtmosphere::skyColors);
  t.field("sky", &LevelAtmosphere::sky).tooltip("The camera whose background shows the sky");
}

namespace {

// Gives null for a negative level or one past the end, which makes the caller skip its write: with
// 3 entries, level 2 finds the last and level 3 finds none. The pointer aims into the list itself.
template <class T>
const T* entry(const std::vector<T>& list, int level) {
  return level >= 0 && static_cast<size_t>(level) < list.size() ? &list[static_cast<size_t>(level)] : nullptr;
}

}  // namespace

void LevelAtmosphere::onStarted() {
  const int level = progress::level();
  engine::SceneSettings& s = engine().activeScene().settings;
  if (const auto* c = entry(fogColors, level)) s.fog.color = *c;
  if (const auto* d = entry(fogDensities, level)) s.fog.density = *d;
  if (const auto* c = entry(lightColors, level)) s.lighting.color = *c;
  if (const auto* c = entry(ambientColors, level)) s.lighting.ambient = *c;
  if (engine::gfx::Camera* camera = sky.get())
    if (const auto* c = entry(skyColors, level)) camera->backgroundColor = *c;
}

}  // namespace game
