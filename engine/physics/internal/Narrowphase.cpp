#include "engine/physics/internal/Narrowphase.h"

#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <limits>

namespace engine::physics {
namespace {

// Shapes whose margin is part of the true geometry (sphere and capsule radii, box
// edges) count it; the small rounding of hulls is left out, so they match their mesh.
btScalar trueMargin(const btConvexShape& s) {
  return s.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE ? btScalar(0) : s.getMargin();
}

bool convexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults res;
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), res)) return true;
  return res.distance <= trueMargin(a) + trueMargin(b);
}

btVector3 toLocal(const btTransform& t, const btVector3& p) { return t.invXform(p); }

class SphereTriangles : public btTriangleCallback {
 public:
  SphereTriangles(const btVector3& c, btScalar r) : center_(toVec(c)), r2_(r * r) {}
  void processTriangle(btVector3* tri, int, int) override {
    if (hit) return;
    const Vec3 q = closestPointOnTriangle(center_, toVec(tri[0]), toVec(tri[1]), toVec(tri[2]));
    const Vec3 d = q - center_;
    if (glm::dot(d, d) <= r2_) hit = true;
  }
  bool hit = false;

 private:
  Vec3 center_;
  float r2_;
};

class BoxTriangles : public btTriangleCallback {
 public:
  BoxTriangles(const btBoxShape& box, const btTransform& boxInMesh) : box_(box), where_(boxInMesh) {}
  void processTriangle(btVector3* tri, int, int) override {
    if (hit) return;
    btTriangleShape shape(tri[0], tri[1], tri[2]);
    shape.setMargin(0);
    if (convexTouch(box_, where_, shape, btTransform::getIdentity())) hit = true;
  }
  bool hit = false;

 private:
  const btBoxShape& box_;
  btTransform where_;
};

class NearestTriangle : public btTriangleCallback {
 public:
  explicit NearestTriangle(const btVector3& p) : p_(toVec(p)) {}
  void processTriangle(btVector3* tri, int, int) override {
    const Vec3 q = closestPointOnTriangle(p_, toVec(tri[0]), toVec(tri[1]), toVec(tri[2]));
    const float d = glm::dot(q - p_, q - p_);
    if (d < best_) {
      best_ = d;
      nearest = q;
      found = true;
    }
  }
  Vec3 nearest{0};
  bool found = false;

 private:
  Vec3 p_;
  float best_ = std::numeric_limits<float>::max();
};

}  // namespace

btTransform shapeTransform(const ColliderRecord& r) {
  if (r.object) return r.object->getWorldTransform();
  if (r.body) return r.body->body->getWorldTransform() * r.local;
  return btTransform::getIdentity();
}

bool overlapsSphere(const ColliderRecord& r, const btVector3& center, btScalar radius) {
  if (!r.shape) return false;
  const btTransform t = shapeTransform(r);
  const btVector3 local = toLocal(t, center);
  switch (r.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin();
      const Vec3 q = glm::clamp(toVec(local), -toVec(half), toVec(half));
      return glm::dot(q - toVec(local), q - toVec(local)) <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar rr = static_cast<const btSphereShape&>(*r.shape).getRadius() + radius;
      return local.length2() <= rr * rr;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(*r.shape);
      btVector3 axis(0, 0, 0);
      axis[cap.getUpAxis()] = cap.getHalfHeight();
      const Vec3 q = closestPointOnSegment(toVec(local), toVec(-axis), toVec(axis));
      const btScalar rr = cap.getRadius() + radius;
      return glm::dot(q - toVec(local), q - toVec(local)) <= rr * rr;
    }
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      SphereTriangles cb(local, radius);
      const btVector3 ext(radius, radius, radius);
      static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, local - ext, local + ext);
      return cb.hit;
    }
    default: {
      if (!r.shape->isConvex()) return false;
      btSphereShape query(radius);
      return convexTouch(static_cast<const btConvexShape&>(*r.shape), t, query, btTransform(btQuaternion::getIdentity(), center));
    }
  }
}

bool overlapsBox(const ColliderRecord& r, const btBoxShape& box, const btTransform& where) {
  if (!r.shape) return false;
  const btTransform t = shapeTransform(r);
  switch (r.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin();
      return boxesOverlap(toVec(t.getOrigin()), toQuat(t.getRotation()), toVec(half), toVec(where.getOrigin()),
                          toQuat(where.getRotation()), toVec(box.getHalfExtentsWithMargin()));
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar radius = static_cast<const btSphereShape&>(*r.shape).getRadius();
      const Vec3 c = toVec(t.getOrigin());
      const Vec3 q = closestPointOnBox(c, toVec(where.getOrigin()), toQuat(where.getRotation()),
                                       toVec(box.getHalfExtentsWithMargin()));
      return glm::dot(q - c, q - c) <= radius * radius;
    }
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      const btTransform boxInMesh = t.inverse() * where;
      btVector3 lo, hi;
      box.getAabb(boxInMesh, lo, hi);
      BoxTriangles cb(box, boxInMesh);
      static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, lo, hi);
      return cb.hit;
    }
    default:
      if (!r.shape->isConvex()) return false;
      return convexTouch(static_cast<const btConvexShape&>(*r.shape), t, box, where);
  }
}

bool nearestPoint(const ColliderRecord& r, const btVector3& point, btVector3& out) {
  if (!r.shape) return false;
  const btTransform t = shapeTransform(r);
  if (r.shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    NearestTriangle cb(toLocal(t, point));
    const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, -big, big);
    if (!cb.found) return false;
    out = t * toBt(cb.nearest);
    return true;
  }
  if (!r.shape->isConvex()) return false;
  btSphereShape probe(0);
  btGjkEpaSolver2::sResults res;
  const auto& convex = static_cast<const btConvexShape&>(*r.shape);
  if (!btGjkEpaSolver2::Distance(&convex, t, &probe, btTransform(btQuaternion::getIdentity(), point),
                                 point - t.getOrigin(), res)) {
    out = point;
    return true;
  }
  const btScalar margin = trueMargin(convex);
  if (res.distance <= margin) {
    out = point;
    return true;
  }
  // The witness lies on the shape's core; its margin (a capsule's radius) lies beyond.
  out = res.witnesses[0] + (point - res.witnesses[0]).normalized() * margin;
  return true;
}

}  // namespace engine::physics
