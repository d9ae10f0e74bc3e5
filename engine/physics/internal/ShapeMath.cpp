/*
 * Works out where a collider's shape sits in the world and answers geometric questions about it
 * without keeping any state. worldShape() comes first: it folds scale into the sizes of boxes,
 * spheres and capsules, while meshes keep their scale and have it applied to each vertex on use.
 * The resulting WorldShape then feeds the nearest point, bounds and triangle functions, which rely
 * on its sizes being non-negative and its axis being 0 to 2.
 */
#include "engine/physics/internal/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

Vec3 absVec(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

Vec3 axisVec(int axis) {
  Vec3 v(0);
  v[axis] = 1;
  return v;
}

// Rings of a unit sphere, for the triangles of spheres and capsule caps.
constexpr int kRings = 6;
// The ring count must stay even: ring kRings / 2 = 3 then lies at phi = 90 degrees, the equator
// where the two halves part.
constexpr int kSegments = 12;

// Adds 8 rows of 12 vertices (96) and 168 triangles. Those at the poles, and for a sphere those
// between the two equator rows, have no area.
void appendSphereLike(const Vec3& a, const Vec3& b, const Quat& rotation, int axis, float radius,
                      std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
  // A capsule is a sphere whose upper half sits at b and lower half at a (a == b for a
  // sphere); rings are built in a frame where the axis is local +Y.
  const Quat toAxis = axis == 1
                          ? Quat(1, 0, 0, 0)
                          : (axis == 0 ? math::angleAxis(-90, {0, 0, 1}) : math::angleAxis(90, {1, 0, 0}));
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int r = 0; r <= kRings; ++r) {
    const float phi = math::kPi * static_cast<float>(r) / kRings;  // 0 at the top
    const float y = std::cos(phi), ring = std::sin(phi);
    // Rings 0 to 3 belong to the upper half at b, rings 4 to 6 to the lower half at a.
    const Vec3 end = r <= kRings / 2 ? b : a;
    for (int s = 0; s < kSegments; ++s) {
      const float theta = 2 * math::kPi * static_cast<float>(s) / kSegments;
      const Vec3 local(ring * std::cos(theta), y, ring * std::sin(theta));
      // toAxis acts first, turning local +Y onto the capsule's own axis; rotation then takes that
      // into the world.
      vertices.push_back(end + rotation * (toAxis * local) * radius);
    }
    if (r == kRings / 2) {
      // Duplicate the equator at the other end so that the cylinder part gets its walls.
      for (int s = 0; s < kSegments; ++s) {
        const float theta = 2 * math::kPi * static_cast<float>(s) / kSegments;
        const Vec3 local(std::cos(theta), 0, std::sin(theta));
        vertices.push_back(a + rotation * (toAxis * local) * radius);
      }
    }
  }
  // The kRings + 1 rings and the doubled equator make 8 rows.
  const int rows = kRings + 2;
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const auto i0 = base + static_cast<std::uint32_t>(r * kSegments + s);
      // The modulo joins the last column to the first: after s = 11 comes 0, so no seam vertices
      // are needed.
      const auto i1 = base + static_cast<std::uint32_t>(r * kSegments + (s + 1) % kSegments);
      const auto i2 = i0 + kSegments, i3 = i1 + kSegments;
      indices.insert(indices.end(), {i0, i1, i2, i1, i3, i2});
    }
}

}  // namespace

// With a halfSegment of 0 both ends fall on position, and the capsule behaves as a sphere.
Vec3 WorldShape::segmentA() const { return position - rotation * axisVec(axis) * halfSegment; }
Vec3 WorldShape::segmentB() const { return position + rotation * axisVec(axis) * halfSegment; }

WorldShape worldShape(const ColliderShape& shape, const Transform& transform) {
  return worldShape(shape, transform.position(), transform.rotation(), transform.lossyScale());
}

WorldShape worldShape(const ColliderShape& shape, const Vec3& position, const Quat& rotation,
                      const Vec3& scale) {
  WorldShape w;
  w.kind = shape.kind;
  w.rotation = rotation;
  w.scale = scale;
  // Sizes use the absolute scale, but centre offsets keep its sign: at x scale -2, a centre at x =
  // 1 moves to -2 while a size of 1 still gives a half extent of 1.
  const Vec3 s = absVec(scale);
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      w.position = position + rotation * (shape.center * scale);
      w.halfExtents = absVec(shape.size) * s * 0.5f;
      break;
    case ColliderShape::Kind::Sphere:
      w.position = position + rotation * (shape.center * scale);
      // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
      // (1, 2, 3) becomes 1.5.
      w.radius = std::abs(shape.radius) * std::max({s.x, s.y, s.z});
      break;
    case ColliderShape::Kind::Capsule: {
      w.position = position + rotation * (shape.center * scale);
      w.axis = std::clamp(shape.direction, 0, 2);
      // The two axes across the capsule, which alone scale its radius; for axis 1 they are 2 and
      // 0.
      const int o1 = (w.axis + 1) % 3, o2 = (w.axis + 2) % 3;
      w.radius = std::abs(shape.radius) * std::max(s[o1], s[o2]);
      const float height = std::abs(shape.height) * s[w.axis];
      // The height includes both caps: height 2 with radius 0.5 leaves 0.5. When the caps alone
      // are taller than the height, this stops at 0 and the result is a sphere.
      w.halfSegment = std::max(0.0f, height * 0.5f - w.radius);
      break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh:
      w.position = position;
      // A borrowed pointer: the WorldShape must not be used after the mesh is gone.
      w.mesh = shape.mesh.get();
      break;
  }
  return w;
}

Vec3 closestPointOnBox(const Vec3& point, const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  const Vec3 local = glm::inverse(rotation) * (point - center);
  const Vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
  // Inside the box the input comes back exactly, without rounding from the turn into the box's
  // frame and back.
  if (clamped == local) return point;
  return center + rotation * clamped;
}

Vec3 closestPointOnSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Both ends coincide, and dividing by len2 would give NaN.
  if (len2 <= 0) return a;
  const float t = std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vec3 closestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Voronoi regions of the triangle's vertices, edges and face.
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // d1 - d3 equals the squared length of ab, so the quotient is the position along the edge. With
  // a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 = 4 and d3 = -12 give 4 / 16, the
  // point (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // No vertex or edge region matched, so p projects onto the face; va, vb and vc are its weights
  // for a, b and c before dividing by their sum.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

Vec3 closestPointOnPrimitive(const WorldShape& shape, const Vec3& point) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return closestPointOnBox(point, shape.position, shape.rotation, shape.halfExtents);
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
      const Vec3 core = shape.kind == ColliderShape::Kind::Sphere
                            ? shape.position
                            : closestPointOnSegment(point, shape.segmentA(), shape.segmentB());
      const Vec3 d = point - core;
      const float len = glm::length(d);
      // Also catches a point right on the core, where the division below would be by zero.
      if (len <= shape.radius) return point;
      return core + d * (shape.radius / len);
    }
    // A mesh gives the point back as if it were inside, so callers have to handle meshes before
    // coming here.
    default:
      return point;
  }
}

// Tries 15 axes: three face normals of each box and the nine cross products of their edges. One
// axis with a gap proves the boxes apart; only when none has one do they overlap.
bool boxesOverlap(const Vec3& centerA, const Quat& rotationA, const Vec3& halfA, const Vec3& centerB,
                  const Quat& rotationB, const Vec3& halfB) {
  const glm::mat3 ra = glm::mat3_cast(rotationA), rb = glm::mat3_cast(rotationB);
  // B's axes in A's frame, with a small epsilon against parallel edge cross products.
  glm::mat3 r, absR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The columns of ra and rb are the boxes' world axes, so r[i][j] is the cosine between A's
      // axis i and B's axis j.
      r[i][j] = glm::dot(ra[i], rb[j]);
      absR[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  const Vec3 d = centerB - centerA;
  const Vec3 t(glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2]));
  for (int i = 0; i < 3; ++i) {
    const float rA = halfA[i];
    // B's reach along A's axis i. For unit half extents the limit rA + rB is 2 when aligned, but
    // about 2.41 with B turned 45 degrees about Y, so centres 2.2 apart on x pass this test only
    // when turned.
    const float rB = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    if (std::abs(t[i]) > rA + rB) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float rA = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    const float rB = halfB[j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > rA + rB) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Along the cross product of A's axis i and B's axis j, those two axes contribute nothing,
      // so each radius needs only the box's other two.
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float rA = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const float rB = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > rA + rB) return false;
    }
  return true;
}

Bounds worldBounds(const WorldShape& shape) {
  Bounds b;
  switch (shape.kind) {
    case ColliderShape::Kind::Box: {
      const glm::mat3 m = glm::mat3_cast(shape.rotation);
      Vec3 extent(0);
      // Sums each axis's absolute reach, which finds the furthest corner without visiting all
      // eight: unit half extents turned 45 degrees about Y reach 1.41 on x.
      for (int i = 0; i < 3; ++i) extent += absVec(m[i]) * shape.halfExtents[i];
      b.min = shape.position - extent;
      b.max = shape.position + extent;
      break;
    }
    case ColliderShape::Kind::Sphere:
      b.min = shape.position - Vec3(shape.radius);
      b.max = shape.position + Vec3(shape.radius);
      break;
    case ColliderShape::Kind::Capsule: {
      const Vec3 a = shape.segmentA(), c = shape.segmentB();
      b.min = glm::min(a, c) - Vec3(shape.radius);
      b.max = glm::max(a, c) + Vec3(shape.radius);
      break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!shape.mesh || shape.mesh->positions.empty()) {
        // Without this a mesh with no vertices would return the inverted start values below, with
        // min above max.
        b.min = b.max = shape.position;
        break;
      }
      b.min = Vec3(std::numeric_limits<float>::max());
      b.max = Vec3(std::numeric_limits<float>::lowest());
      for (const Vec3& p : shape.mesh->positions) {
        const Vec3 w = shape.position + shape.rotation * (p * shape.scale);
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
      }
      break;
    }
  }
  return b;
}

// Appends without clearing, so several shapes can share the two lists; each adds its own base to
// its indices.
void appendTriangles(const WorldShape& shape, std::vector<Vec3>& vertices,
                     std::vector<std::uint32_t>& indices) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box: {
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign on x, y and z: corner 5 is (+, -, +).
        const Vec3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        vertices.push_back(shape.position + shape.rotation * (corner * shape.halfExtents));
      }
      // Two triangles per face, wound clockwise seen from outside (left-handed, Y up).
      static const std::uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
      for (std::uint32_t f : faces) indices.push_back(base + f);
      break;
    }
    case ColliderShape::Kind::Sphere:
      appendSphereLike(shape.position, shape.position, shape.rotation, 1, shape.radius, vertices, indices);
      break;
    case ColliderShape::Kind::Capsule:
      appendSphereLike(shape.segmentA(), shape.segmentB(), shape.rotation, shape.axis, shape.radius, vertices,
                       indices);
      break;
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!shape.mesh) break;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const Vec3& p : shape.mesh->positions)
        vertices.push_back(shape.position + shape.rotation * (p * shape.scale));
      const auto count = static_cast<std::uint32_t>(shape.mesh->positions.size());
      for (size_t i = 0; i + 2 < shape.mesh->indices.size(); i += 3) {
        const std::uint32_t a = shape.mesh->indices[i], b = shape.mesh->indices[i + 1],
                            c = shape.mesh->indices[i + 2];
        // Checked before base is added, since a bad index could otherwise land on vertices of
        // another shape in the lists.
        if (a >= count || b >= count || c >= count) continue;
        indices.insert(indices.end(), {base + a, base + b, base + c});
      }
      break;
    }
  }
}

}  // namespace engine::physics
