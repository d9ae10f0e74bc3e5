#pragma once
// An ore deposit: takes `damageCollect` hits, showing `_colorEffect[remaining]` after each
// hit it survives, and breaks on the next one into `cauntResersRend` copies of
// `collectibles` scattered within 0.6 of its x and z at height 0, plus one copy of
// `_destroyEffect` at height 1; then it raises `OnBreak` and its object is destroyed.
//
// The deposit's object carries the tag "Container" (the targeting looks for it), a collider
// on a layer the laser hits and a renderer whose material colour shows the damage. At
// start one of the looks in `_ruda` is switched on, drawn at random.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"  // Prefab needs the complete Object
#include "engine/core/Prefab.h"
#include "src/core/events/ContainerResourceEvents.h"

namespace game {

class ContainerResource final : public engine::Component, public ContainerResourceEvents {
  ORE_COMPONENT(ContainerResource)

 public:
  /// One resource piece, copied for every piece that drops.
  engine::Prefab collectibles;
  /// Pieces dropped when the deposit breaks.
  std::int32_t cauntResersRend = 0;
  /// Hits the deposit still survives.
  std::int32_t damageCollect = 0;
  /// Alternative looks (children); one is switched on at start.
  std::vector<engine::Ref<engine::Object>> _ruda;
  /// Break effect, copied once when the deposit breaks.
  engine::Prefab _destroyEffect;
  /// Damage colours by remaining hit count; at least as many as the starting damageCollect.
  std::vector<engine::Color> _colorEffect;

  /// Deals one hit. A deposit already broken in this frame takes no more hits.
  void RemoveContainer();

  void onStarted() override;

 private:
  void breakApart();
};

}  // namespace game
