#pragma once
// A crab hole: brings `LookPlayer` mobs up beside the character. A mob lives 5.6 s and only
// lunges 1 unit, so mobs placed in a level at load would be gone long before the character
// came near; a nest instead copies its `mob` template when the object tagged "Player" is
// within `reach` of it (measured across the ground), at `popDistance` from the character on
// the side of the nest (or, when something solid stands there, the first free point further
// round), turned toward it. A character who stands still, mining, takes the lunge 5.1 s
// later; one who walks on is missed. After a mob the nest rests `interval` seconds.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class MobNest final : public engine::Component {
  ORE_COMPONENT(MobNest)

 public:
  engine::Prefab mob;
  float reach = 5;
  float popDistance = 1.4f;
  float interval = 8;
  engine::Ref<engine::Transform> _player;

  void onStarted() override;
  void onPhysicsStep() override;

  /// Copies `mob` beside the character now; false when no point around it was free.
  bool PopMob();

 private:
  double nextPop_ = 0;
};

}  // namespace game
