/*
 * Registers the sphere's two properties on top of the inherited ones and builds its shape on
 * request; both setters store the value before calling shapeChanged(), so a shape() call made from
 * there sees it.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ORE_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.inherit<Collider>();
  t.property("center", &SphereCollider::center, &SphereCollider::setCenter);
  t.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void SphereCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

}  // namespace engine
