#pragma once
// A pile that hands its pieces to the collector (tag "Fill"), or a drop area that receives
// them (tag "Empty").
//
// - A pile gives its pieces one every 0.15 s, last first, to `Singleton<Player>::Instance(registry)`
//   (nothing is given while there is no Player); its colour follows `_colorEffect` as 3, 2
//   and 1 pieces remain (entries 2, 1, 0); when the last is given the pile is destroyed
//   with `_destroyEffect`.
// - Any collider leaving the area's trigger stops a running hand-over; the remaining
//   pieces stay.
// - Received pieces are stacked at the area's centre, 1/5 apart.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class Area final : public engine::Component {
  ORE_COMPONENT(Area)

 public:
  /// Pieces lying in the area; a pile's pieces are set up in the scene.
  std::vector<engine::Ref<engine::Transform>> collectibles;
  /// Pieces the pile still has to give; the number of pieces at start.
  std::int32_t damageCollect = 0;
  engine::Prefab _destroyEffect;
  /// The pile's colours with 1, 2 and 3 pieces left.
  std::vector<engine::Color> _colorEffect;

  void Collect(engine::Ref<engine::Transform> obj);
  void Transfer();
  void CollectDamage();
  void ColorChange(std::int32_t caunt);

  void onStarted() override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  engine::Routine RemoveCoroutine();
};

}  // namespace game
