/*
 * Computes world-space bounds, triangles and nearest points from a collider's local shape and its
 * object's transform, and keeps the physics world told of its presence. Enabling registers the
 * collider, disabling or destroying it takes it out again, and a shape or trigger change in
 * between queues a rebuild. Mesh nearest points go through the world; the other calculations do
 * not need one.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine {
namespace {
std::uint64_t g_nextCollider = 1;
}  // namespace

ORE_DEFINE_COMPONENT(Collider)

void Collider::describe(TypeBuilder<Collider>& t) {
  t.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
      .tooltip("Reports enter, stay and exit instead of colliding");
}

Collider::Collider() : creationIndex_(g_nextCollider++) {}

Collider::~Collider() {
  // Still registered here when onDisabled has not run. PhysicsWorld::remove asks for no shape(),
  // which a half-destroyed collider could no longer answer.
  if (world_) world_->remove(*this);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (world_) world_->shapeChanged(*this);
}

void Collider::onEnabled() {
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->add(*this);
}

void Collider::onDisabled() {
  if (world_) world_->remove(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  // An inactive body is skipped and the search goes on upward.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (RigidBody* rb = t->object().getComponent<RigidBody>(); rb && rb->isActive()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const { return physics::worldBounds(physics::worldShape(shape(), transform())); }

Vec3 Collider::closestPoint(const Vec3& point, bool withRounding) const {
  const ColliderShape s = shape();
  if (s.kind == ColliderShape::Kind::ConvexMesh || s.kind == ColliderShape::Kind::TriangleMesh)
    return world_ ? world_->closestPoint(point, *this, withRounding) : point;
  return physics::closestPointOnPrimitive(physics::worldShape(s, transform()), point);
}

void Collider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const {
  physics::appendTriangles(physics::worldShape(shape(), transform()), vertices, indices);
}

}  // namespace engine
