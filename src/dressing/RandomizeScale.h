#pragma once
// At start, sets its object's local scale at random: one draw for all axes when
// `scaleUniformly`, else one per axis (x, y, z), each times `globalScaleMultiplier`.
#include "engine/core/Component.h"

namespace game {

class RandomizeScale final : public engine::Component {
  ORE_COMPONENT(RandomizeScale)

 public:
  float globalScaleMultiplier = 1;
  bool scaleUniformly = false;
  float uniformScaleMin = 0.1f;
  float uniformScaleMax = 1;
  float xScaleMin = 0.1f;
  float xScaleMax = 3;
  float yScaleMin = 0.1f;
  float yScaleMax = 3;
  float zScaleMin = 0.1f;
  float zScaleMax = 3;

  void onStarted() override;

 private:
  void RandomizeObjectScale();
};

}  // namespace game
