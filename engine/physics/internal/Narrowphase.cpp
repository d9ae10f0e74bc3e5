/*
 * Answers ray, sphere, box and nearest-point queries against a single collider record. Each query
 * first places the shape in the world with `shapeTransform`, then picks a method by shape type:
 * closed formulas for simple primitives, a walk over triangles for scaled meshes, and Bullet's GJK
 * distance for the remaining convex shapes. Because GJK works on shapes without their margins, the
 * margins are added back to its results. A record with a shape needs either its own object or a
 * body to supply the placement, and a record without a shape never matches.
 */
#include "engine/physics/internal/Narrowphase.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>

#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine::physics {
namespace {

// Bullet keeps part of a convex shape in its margin (a sphere's or capsule's radius, a
// box's rounded edges, a hull's thin rounding around its points); GJK measures without it.
btScalar marginOf(const btConvexShape& s) { return s.getMargin(); }

bool convexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                 const btTransform& tb) {
  btGjkEpaSolver2::sResults res;
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), res)) return true;
  return res.distance <= marginOf(a) + marginOf(b);
}

btVector3 toLocal(const btTransform& t, const btVector3& p) { return t.invXform(p); }

// Tests triangles against a sphere given in the mesh's frame, comparing squared distances. The
// callback cannot stop the mesh's walk, so after a hit the remaining triangles are just ignored.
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

// Tests triangles against a box placed in the mesh's frame, so the triangles need no transform. It
// keeps a reference to the box, which must outlive the walk.
class BoxTriangles : public btTriangleCallback {
 public:
  BoxTriangles(const btBoxShape& box, const btTransform& boxInMesh) : box_(box), where_(boxInMesh) {}
  void processTriangle(btVector3* tri, int, int) override {
    if (hit) return;
    btTriangleShape shape(tri[0], tri[1], tri[2]);
    // Bullet gives new convex shapes a default margin, which `convexTouch` would count as
    // thickness of the triangle.
    shape.setMargin(0);
    if (convexTouch(box_, where_, shape, btTransform::getIdentity())) hit = true;
  }
  bool hit = false;

 private:
  const btBoxShape& box_;
  btTransform where_;
};

// Keeps the closest point over all triangles it is given, by squared distance; on a tie the first
// one stays. `found` remains false if no triangle arrives.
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

// Solves the quadratic for the first crossing, with `d` of unit length so that its leading factor
// is 1. From (0, 0, -5) along +z at a unit sphere at the origin: b = -5, cc = 24, disc = 1, so the
// hit is at 5 - 1 = 4 with normal (0, 0, -1). `t` and `n` are written only on a hit.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar maxT,
               btScalar& t, btVector3& n) {
  const btVector3 m = o - c;
  const btScalar b = m.dot(d);
  const btScalar cc = m.length2() - r * r;
  if (cc <= 0 || b > 0) return false;  // inside, or heading away
  const btScalar disc = b * b - cc;
  if (disc < 0) return false;
  const btScalar hit = -b - btSqrt(disc);
  if (hit >= maxT) return false;
  t = hit;
  n = (m + d * hit).normalized();
  return true;
}

// Takes the nearest hit among the cylinder's side and the spheres at both ends of the axis `a` to
// `b`. `d` must have unit length.
bool rayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, btScalar r,
                btScalar maxT, btScalar& t, btVector3& n) {
  const btVector3 ab = b - a, ao = o - a;
  const btScalar abab = ab.dot(ab);
  // With no axis length the divisions by `abab` below would fail, and the capsule is just a
  // sphere.
  if (abab < SIMD_EPSILON) return raySphere(o, d, a, r, maxT, t, n);
  const btScalar s0 = btClamped(ao.dot(ab) / abab, btScalar(0), btScalar(1));
  if ((ao - ab * s0).length2() <= r * r) return false;  // starts inside
  bool found = false;
  btScalar best = maxT;
  // The side: points whose distance to the axis is r, with their axis parameter in [0, 1].
  const btScalar abd = ab.dot(d), abao = ab.dot(ao);
  // The quadratic is scaled by `abab` and `qb` is half the linear term, so no factor 4 appears.
  // For an axis from (0, -1, 0) to (0, 1, 0), r = 0.5 and a ray from (-3, 0, 0) along +x: qa = 4,
  // qb = -12, qc = 35, disc = 4, so the hit is at (12 - 2) / 4 = 2.5 with s = 0.5.
  const btScalar qa = abab - abd * abd;
  const btScalar qb = abab * ao.dot(d) - abao * abd;
  const btScalar qc = abab * ao.dot(ao) - abao * abao - r * r * abab;
  // `qa` falls to zero when the ray runs parallel to the axis; only the end spheres can then be
  // hit.
  if (qa > SIMD_EPSILON) {
    const btScalar disc = qb * qb - qa * qc;
    if (disc >= 0) {
      const btScalar hit = (-qb - btSqrt(disc)) / qa;
      const btScalar s = (abao + hit * abd) / abab;
      if (hit >= 0 && hit < best && s >= 0 && s <= 1) {
        best = hit;
        n = (ao + d * hit - ab * s).normalized();
        found = true;
      }
    }
  }
  btScalar capT;
  btVector3 capN;
  // Passing `best` as the limit lets an end sphere replace the earlier hit only when it is nearer.
  if (raySphere(o, d, a, r, best, capT, capN)) best = capT, n = capN, found = true;
  if (raySphere(o, d, b, r, best, capT, capN)) best = capT, n = capN, found = true;
  if (found) t = best;
  return found;
}

// Intersects the ray's ranges inside the three pairs of faces: it enters the box at the latest
// entry and leaves at the earliest exit. From (-5, 0, 0) along +x at half size 1, x gives 4 to 6,
// so t = 4 and the normal is (-1, 0, 0).
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar maxT, btScalar& t,
            btVector3& n) {
  btScalar enter = 0, leave = maxT;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < -half[i] || o[i] > half[i]) inside = false;
    // A ray parallel to these faces never crosses them, so it either misses outright or this axis
    // sets no limit; dividing by `d[i]` would blow up.
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // The axis entered last is the face that is hit, so it decides the normal.
    if (t0 > enter) enter = t0, axis = i;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (inside || axis < 0 || enter >= maxT) return false;
  t = enter;
  n = btVector3(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

// Skips triangles seen from behind and makes Bullet use its GJK convex cast for rays against
// convex shapes.
struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    m_flags |=
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
};

}  // namespace

bool rayHit(const ColliderRecord& r, const btVector3& from, const btVector3& dir, btScalar maxT, btScalar& t,
            btVector3& normal) {
  if (!r.shape) return false;
  const btTransform tr = shapeTransform(r);
  const btMatrix3x3& basis = tr.getBasis();
  // Primitives are solved exactly in the shape's own frame.
  const btVector3 lo = tr.invXform(from);
  const btVector3 ld = basis.transpose() * dir;
  btVector3 ln;
  switch (r.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      if (!rayBox(lo, ld, static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin(), maxT, t, ln))
        return false;
      normal = basis * ln;
      return true;
    case SPHERE_SHAPE_PROXYTYPE:
      if (!raySphere(lo, ld, btVector3(0, 0, 0), static_cast<const btSphereShape&>(*r.shape).getRadius(),
                     maxT, t, ln))
        return false;
      normal = basis * ln;
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(*r.shape);
      btVector3 axis(0, 0, 0);
      axis[cap.getUpAxis()] = cap.getHalfHeight();
      if (!rayCapsule(lo, ld, -axis, axis, cap.getRadius(), maxT, t, ln)) return false;
      normal = basis * ln;
      return true;
    }
    default:
      break;
  }
  // `nearestPoint` returns the query point itself when it lies in the shape or its margin, so a
  // zero distance means the ray starts inside.
  if (r.shape->isConvex()) {
    btVector3 inside;
    if (nearestPoint(r, from, inside) && (inside - from).length2() < SIMD_EPSILON) return false;
  }
  const btVector3 to = from + dir * maxT;
  NearestRay cb(from, to);
  // Solid parts of a body have no object of their own, so the body stands in as the owner.
  btCollisionObject* owner = r.object ? r.object.get() : static_cast<btCollisionObject*>(r.body->body.get());
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), owner, r.shape.get(), tr, cb);
  if (!cb.hasHit()) return false;
  // The fraction runs from 0 to 1 over a ray of length `maxT`: 0.25 of 20 is 5.
  t = cb.m_closestHitFraction * maxT;
  normal = cb.m_hitNormalWorld;
  return true;
}

// A collider with its own object uses that object's placement even when it also has a body. Solid
// parts apply `local` first, then the body's transform.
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
      // Clamping gives the box's nearest point, or the centre itself when inside. With half size
      // 1, (3, 0.5, 0) clamps to (1, 0.5, 0), so a radius of 2 touches and 1.9 does not.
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
      // The mesh is tested as a surface: a sphere inside a closed mesh that reaches no triangle
      // gives false. The bounds keep distant triangles out of the walk.
      SphereTriangles cb(local, radius);
      const btVector3 ext(radius, radius, radius);
      static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, local - ext, local + ext);
      return cb.hit;
    }
    default: {
      if (!r.shape->isConvex()) return false;
      // The query sphere is a point core with its radius as margin, so `convexTouch` accounts for
      // the whole radius.
      btSphereShape query(radius);
      return convexTouch(static_cast<const btConvexShape&>(*r.shape), t, query,
                         btTransform(btQuaternion::getIdentity(), center));
    }
  }
}

bool overlapsBox(const ColliderRecord& r, const btBoxShape& box, const btTransform& where) {
  if (!r.shape) return false;
  const btTransform t = shapeTransform(r);
  switch (r.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin();
      return boxesOverlap(toVec(t.getOrigin()), toQuat(t.getRotation()), toVec(half),
                          toVec(where.getOrigin()), toQuat(where.getRotation()),
                          toVec(box.getHalfExtentsWithMargin()));
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar radius = static_cast<const btSphereShape&>(*r.shape).getRadius();
      // Roles are swapped here: the collider's centre is measured against the query box.
      const Vec3 c = toVec(t.getOrigin());
      const Vec3 q = closestPointOnBox(c, toVec(where.getOrigin()), toQuat(where.getRotation()),
                                       toVec(box.getHalfExtentsWithMargin()));
      return glm::dot(q - c, q - c) <= radius * radius;
    }
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      // Moves the query box into the mesh's frame, where its bounds select the candidate
      // triangles.
      const btTransform boxInMesh = t.inverse() * where;
      btVector3 lo, hi;
      box.getAabb(boxInMesh, lo, hi);
      BoxTriangles cb(box, boxInMesh);
      static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, lo, hi);
      return cb.hit;
    }
    default:
      // Capsules also arrive here, as a segment core with their radius as margin.
      if (!r.shape->isConvex()) return false;
      return convexTouch(static_cast<const btConvexShape&>(*r.shape), t, box, where);
  }
}

bool nearestPoint(const ColliderRecord& r, const btVector3& point, btVector3& out, bool withRounding) {
  if (!r.shape) return false;
  const btTransform t = shapeTransform(r);
  if (r.shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    NearestTriangle cb(toLocal(t, point));
    // The nearest triangle may be at any distance, so unlimited bounds visit the whole mesh; the
    // cost grows with its triangle count.
    const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    static_cast<const btConcaveShape&>(*r.shape).processAllTriangles(&cb, -big, big);
    if (!cb.found) return false;
    out = t * toBt(cb.nearest);
    return true;
  }
  if (!r.shape->isConvex()) return false;
  // A sphere of radius 0 acts as a single point for GJK.
  btSphereShape probe(0);
  btGjkEpaSolver2::sResults res;
  const auto& convex = static_cast<const btConvexShape&>(*r.shape);
  if (!btGjkEpaSolver2::Distance(&convex, t, &probe, btTransform(btQuaternion::getIdentity(), point),
                                 point - t.getOrigin(), res)) {
    out = point;
    return true;
  }
  const btScalar margin = withRounding ? marginOf(convex) : btScalar(0);
  // Returning here also keeps the step below from normalizing a zero vector. For a capsule of
  // radius 0.5 and a point 2 from its axis, the result lies 0.5 from the axis toward the point.
  if (res.distance <= margin) {
    out = point;
    return true;
  }
  // The witness lies on the shape's core; its margin (a capsule's radius) lies beyond.
  out = res.witnesses[0] + (point - res.witnesses[0]).normalized() * margin;
  return true;
}

}  // namespace engine::physics
