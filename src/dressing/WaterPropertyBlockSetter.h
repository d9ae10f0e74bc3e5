#pragma once
// The look of one stretch of animated water: shallow and deep colours, wave height, length
// and speed, how fast the colour deepens and how wide the shore foam is. At start it puts
// them into its property block and lays that over the own material of every renderer on its
// object and below it (meant for the "Water" shader, see content/materials/water.json);
// Apply() does it again after the fields changed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/dressing/MaterialPropertyBlock.h"

namespace game {

class WaterPropertyBlockSetter final : public engine::Component {
  ORE_COMPONENT(WaterPropertyBlockSetter)

 public:
  engine::Color shallowColor{0.25f, 0.65f, 0.8f, 0.75f};
  engine::Color deepColor{0.05f, 0.2f, 0.35f, 0.9f};
  /// World units from rest to crest.
  float waveHeight = 0.05f;
  /// World units from crest to crest.
  float waveLength = 4;
  /// Wave phase per second.
  float waveSpeed = 1;
  /// Depth below the surface, in world units, over which the colour turns deep.
  float depthFade = 0.6f;
  /// Depth, in world units, of the light foam band at the shore.
  float foamWidth = 0.3f;

  /// The block built from the fields (filled at start and by Apply).
  const MaterialPropertyBlock& block() const { return block_; }
  void Apply();

  void onStarted() override;

 private:
  MaterialPropertyBlock block_;
};

}  // namespace game
