/*
 * Turns world shapes, whose sizes already carry the object's scale, into Bullet collision shapes;
 * world position and rotation are not part of the result. A concave mesh goes through triangles(),
 * which hands out one unscaled tree per mesh and version. The cache holds weak pointers, so that
 * data lives only while somebody holds the keepAlive that build() filled: keep it at least as long
 * as the shape.
 */
#include "engine/physics/internal/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <vector>

#include "engine/physics/internal/BulletMath.h"

namespace engine::physics {

// One mesh's triangles in the layout Bullet's triangle mesh reads, with its tree; shared by
// every collider of that mesh (each scales it its own way).
struct ShapeFactory::TriangleData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  // Points into the two vectors above, and the tree points at this array. Members die in reverse
  // order, so the declaration order keeps each one alive for its users.
  btTriangleIndexVertexArray array;
  std::unique_ptr<btBvhTriangleMeshShape> tree;
};

std::shared_ptr<ShapeFactory::TriangleData> ShapeFactory::triangles(const Mesh& mesh) {
  // With the version in the key, a mesh whose version changed gets new data, while shapes built
  // earlier keep theirs.
  const auto key = std::make_pair(&mesh, mesh.version());
  auto it = cache_.find(key);
  if (it != cache_.end())
    if (auto live = it->second.lock()) return live;
  // Forget entries whose data died, so that the map does not grow with spent meshes.
  for (auto e = cache_.begin(); e != cache_.end();) e = e->second.expired() ? cache_.erase(e) : std::next(e);

  auto data = std::make_shared<TriangleData>();
  const auto count = static_cast<std::uint32_t>(mesh.positions.size());
  data->vertices.reserve(mesh.positions.size() * 3);
  for (const Vec3& p : mesh.positions) data->vertices.insert(data->vertices.end(), {p.x, p.y, p.z});
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // An index past the vertices would make Bullet read outside the array, so its whole triangle
    // is dropped.
    if (a >= count || b >= count || c >= count) continue;
    data->indices.insert(data->indices.end(),
                         {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  // Returns before the cache is written, so null is never stored and the next call tries again.
  if (data->indices.empty()) return nullptr;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
  // Bullet keeps these raw pointers and copies nothing, so neither vector may grow or change from
  // here on.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh.positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  data->array.addIndexedMesh(part, PHY_INTEGER);
  data->tree = std::make_unique<btBvhTriangleMeshShape>(&data->array, true);
  cache_[key] = data;
  return data;
}

std::unique_ptr<btCollisionShape> ShapeFactory::build(const WorldShape& shape, bool concave,
                                                      std::shared_ptr<void>& keepAlive) {
  keepAlive.reset();
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(toBt(shape.halfExtents));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case ColliderShape::Kind::Capsule: {
      // Bullet's capsule height is the distance between the cap centres: radius 0.5 and
      // halfSegment 0.5 give 1 here, for a total length of 2.
      const float segment = shape.halfSegment * 2;
      if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, segment);
      if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, segment);
      return std::make_unique<btCapsuleShape>(shape.radius, segment);
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!shape.mesh || shape.mesh->positions.empty()) return nullptr;
      if (shape.kind == ColliderShape::Kind::TriangleMesh && concave) {
        auto data = triangles(*shape.mesh);
        if (!data) return nullptr;
        auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(data->tree.get(), toBt(shape.scale));
        keepAlive = std::move(data);
        return scaled;
      }
      auto hull = std::make_unique<btConvexHullShape>();
      // The scale goes into the points themselves. False puts off the bounds update, which
      // recalcLocalAabb() then does once for all points.
      for (const Vec3& p : shape.mesh->positions) hull->addPoint(toBt(p * shape.scale), false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(kHullMargin);
      return hull;
    }
  }
  return nullptr;
}

}  // namespace engine::physics
