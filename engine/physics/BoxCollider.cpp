/*
 * Holds a box's centre and edge lengths and packs them into a local-space ColliderShape on
 * request. Each setter stores its value and then calls shapeChanged(), which has a registered
 * collider rebuilt at the world's next sync.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ORE_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.inherit<Collider>();
  t.property("center", &BoxCollider::center, &BoxCollider::setCenter);
  t.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void BoxCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(const Vec3& s) {
  size_ = s;
  shapeChanged();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

}  // namespace engine
