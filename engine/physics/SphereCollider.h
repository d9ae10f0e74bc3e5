#pragma once
// A sphere collider: `radius` around `center`, in the object's local space.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ORE_COMPONENT(SphereCollider)

 public:
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);

  ColliderShape shape() const override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace engine
