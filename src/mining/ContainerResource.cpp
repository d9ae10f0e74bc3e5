/*
 * Counts a deposit's hits down and replaces it with loose pieces when none are left.
 * `damageCollect` is both the number of hits still survived and, once lowered, the index of the
 * damage colour. `RemoveContainer` is the entry point for a hit and hands over to `breakApart` for
 * the last one.
 */
#include "src/mining/ContainerResource.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Renderer.h"

namespace game {

ORE_DEFINE_COMPONENT(ContainerResource)

void ContainerResource::describe(engine::TypeBuilder<ContainerResource>& t) {
  t.field("collectibles", &ContainerResource::collectibles).tooltip("The resource piece dropped on breaking");
  t.field("cauntResersRend", &ContainerResource::cauntResersRend).tooltip("Pieces dropped on breaking");
  t.field("damageCollect", &ContainerResource::damageCollect).tooltip("Hits survived before breaking");
  t.field("_ruda", &ContainerResource::_ruda).tooltip("Alternative looks; one is switched on at start");
  t.field("_destroyEffect", &ContainerResource::_destroyEffect);
  t.field("_colorEffect", &ContainerResource::_colorEffect).tooltip("Damage colours by remaining hits");
  t.op("RemoveContainer", &ContainerResource::RemoveContainer);
}

void ContainerResource::onStarted() {
  if (_ruda.empty()) {
    engine::log::error("ContainerResource on \"{}\": _ruda holds no look", object().name());
    return;
  }
  // The check above keeps the draw from running on an empty list. The other looks are not switched
  // off here, so they have to be inactive beforehand.
  const int i = engine::Random::index(static_cast<int>(_ruda.size()));
  if (engine::Object* look = _ruda[static_cast<size_t>(i)].get()) look->setActive(true);
}

void ContainerResource::RemoveContainer() {
  // A broken deposit can still be reached while its destruction is pending; without this test
  // another hit would drop the pieces and raise `OnBreak` again.
  if (object().isDestroying()) return;
  // Starting from 2, the first hit shows colour 1, the second shows colour 0 and the third breaks
  // the deposit.
  if (damageCollect < 1) return breakApart();
  --damageCollect;
  const auto index = static_cast<size_t>(damageCollect);
  // The hit has already been counted at this point, so a colour list that is too short costs only
  // the colour change.
  if (index >= _colorEffect.size()) {
    engine::log::error("ContainerResource on \"{}\": no _colorEffect entry {}", object().name(),
                       damageCollect);
    return;
  }
  if (auto* renderer = getComponent<engine::gfx::Renderer>())
    renderer->material()->setColor(_colorEffect[index]);
}

void ContainerResource::breakApart() {
  const engine::Quat none(1, 0, 0, 0);
  // Each axis is drawn on its own, so pieces land in a square and a corner one lies up to about
  // 0.85 away. A count of zero drops nothing, yet the effect and the event still follow.
  for (std::int32_t i = 0; i < cauntResersRend; ++i) {
    const engine::Vec3 at = transform().position();
    const float dx = engine::Random::range(-0.6f, 0.6f);
    const float dz = engine::Random::range(-0.6f, 0.6f);
    engine::instantiate(collectibles, {at.x + dx, 0, at.z + dz}, none);
  }
  const engine::Vec3 at = transform().position();
  engine::instantiate(_destroyEffect, {at.x, 1, at.z}, none);
  OnBreak.raise();
  engine().destroy(object());
}

}  // namespace game
