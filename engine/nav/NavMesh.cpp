/*
 * Answers position and path queries by passing them to the Detour query object in Impl. A path is
 * found in two steps: first a corridor of polygons between the snapped ends, then the corner
 * points pulled tight through it. Both steps use fixed stack arrays of kMaxPathPolys entries,
 * which bounds the path length.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {
constexpr int kMaxPathPolys = 512;
}  // namespace

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const { return impl_->polygons; }
Bounds NavMesh::bounds() const { return impl_->bounds; }

bool NavMesh::samplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // A search that finds nothing can still succeed, leaving the reference 0, so both are tested.
  if (dtStatusFailed(impl_->query->findNearestPoly(&point.x, extents, &impl_->filter, &ref, nearest)) || !ref)
    return false;
  const Vec3 found(nearest[0], nearest[1], nearest[2]);
  // The search covers a box: with maxDistance 1, a point 0.8 away on two axes is found but lies
  // 1.13 away.
  if (glm::length(found - point) > maxDistance) return false;
  out = found;
  return true;
}

bool NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  const float extents[3] = {2, 4, 2};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  dtNavMeshQuery& q = *impl_->query;
  if (dtStatusFailed(q.findNearestPoly(&from.x, extents, &impl_->filter, &startRef, start)) || !startRef)
    return false;
  if (dtStatusFailed(q.findNearestPoly(&to.x, extents, &impl_->filter, &endRef, end)) || !endRef)
    return false;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &impl_->filter, path, &count, kMaxPathPolys)) ||
      count == 0)
    return false;
  float target[3] = {end[0], end[1], end[2]};
  // The corridor stops short of an unreachable goal, so the target moves onto its last polygon.
  if (path[count - 1] != endRef) q.closestPointOnPoly(path[count - 1], end, target, nullptr);
  float straight[kMaxPathPolys * 3];
  int n = 0;
  q.findStraightPath(start, target, path, count, straight, nullptr, nullptr, &n, kMaxPathPolys);
  for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return !corners.empty();
}

}  // namespace engine
