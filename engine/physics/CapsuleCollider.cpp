/*
 * Holds a capsule's four measures and packs them into a local-space ColliderShape on request. Each
 * setter stores first and then calls shapeChanged(), so a registered collider is rebuilt at the
 * next sync; scale is not applied here.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

ORE_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.inherit<Collider>();
  t.property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter);
  t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
  t.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
  t.property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection)
      .tooltip("Axis of the capsule: 0 = X, 1 = Y, 2 = Z");
}

void CapsuleCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // The axis serves as an index from 0 to 2, so 5 becomes 2 (Z) and -1 becomes 0 (X).
  direction_ = std::clamp(axis, 0, 2);
  shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace engine
