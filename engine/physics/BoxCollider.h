#pragma once
// A box collider: `size` (edge lengths) around `center`, in the object's local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ORE_COMPONENT(BoxCollider)

 public:
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);

  ColliderShape shape() const override;

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

}  // namespace engine
