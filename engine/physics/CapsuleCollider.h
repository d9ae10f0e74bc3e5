#pragma once
// A capsule collider: a cylinder with half-sphere caps along `direction` (0 = X, 1 = Y,
// 2 = Z), `height` long in total (caps included; never less than the diameter) around
// `center`.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  ORE_COMPONENT(CapsuleCollider)

 public:
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  /// Values outside 0..2 are clamped.
  void setDirection(int axis);

  ColliderShape shape() const override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
