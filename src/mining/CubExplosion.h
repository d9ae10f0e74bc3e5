#pragma once
// Shatters its own object into `cubesInRow`³ small physics cubes of edge and mass
// `cubeSize`, laid out as a block centred on the object, and pushes every body within
// `explosionRadius` away from the object's position.
//
// The shatter runs as soon as the component starts (which switches the object off), and
// again whenever a collider of an object named exactly "Floor" enters the object's trigger.
// The cubes clear themselves away once they come to rest or after a few seconds (Debris).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace game {

class CubExplosion final : public engine::Component {
  ORE_COMPONENT(CubExplosion)

 public:
  /// Edge length of one cube, also its mass.
  float cubeSize = 0.2f;
  /// Cubes per edge of the block.
  std::int32_t cubesInRow = 5;
  /// cubeSize × cubesInRow / 2, computed at start.
  float cubesPivotDistance = 0;
  /// (cubesPivotDistance, cubesPivotDistance, cubesPivotDistance), computed at start.
  engine::Vec3 cubesPivot{0};
  float explosionForce = 50;
  float explosionRadius = 4;
  float explosionUpward = 0.4f;

  /// Switches the object off, creates the cubes and pushes the bodies around.
  void explode();

  void onStarted() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  void createPiece(int x, int y, int z);
};

}  // namespace game
