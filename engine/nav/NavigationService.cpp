/*
 * Keeps the navigation mesh of the loaded scene and a Detour crowd that walks the agents on it.
 * Loading a scene leads through bake(), which tries the memory cache, the disk cache and then a
 * real build, to setNavMesh() and a new crowd. Each frame onAdvance() passes agent settings and
 * outside moves to the crowd, steps it and writes the positions back. An agent's crowdIndex_ is
 * its slot in the current crowd, or -1 for none, so it must be reset whenever that slot or the
 * crowd goes away.
 */
#include "engine/nav/NavigationService.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cstring>

#include "engine/core/DiskCache.h"
#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

// An agent this close to its destination has arrived (the crowd slows agents down as they
// near the goal, so they would otherwise creep toward it).
constexpr float kArrival = 0.05f;

// Built afresh from the component for each placing and each frame, so changed fields take effect
// at the next step. The ranges scale with the radius: 0.5 gives 6 for neighbours and 15 for path
// shortcuts. The zeroed filter type selects filter 0, the one requestTarget() searches with.
dtCrowdAgentParams paramsOf(NavMeshAgent& a) {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = std::max(0.0f, a.speed);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2;
  p.userData = &a;
  return p;
}

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct NavigationService::Crowd {
  // The allocation may give null, which rebuildCrowd() checks. The capacity is kept so that
  // place() can ask for twice as much.
  explicit Crowd(int cap) : crowd(dtAllocCrowd()), capacity(cap) {}
  ~Crowd() { dtFreeCrowd(crowd); }
  dtCrowd* crowd;
  int capacity;
};

NavigationService::NavigationService(Runtime& engine) : engine_(engine) {}

NavigationService::~NavigationService() {
  // The list does not own the agents, and they can outlive the service; this leaves none of them
  // pointing at it.
  for (NavMeshAgent* a : agents_) {
    a->service_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

NavigationService* NavigationService::find() {
  // Null covers both cases: no runtime at all, and a runtime without the service.
  return Runtime::exists() ? Runtime::current().service<NavigationService>() : nullptr;
}

// Baking ----------------------------------------------------------------------------------------

void NavigationService::gatherGeometry(const Scene& scene, LayerMask layers, std::vector<Vec3>& vertices,
                                       std::vector<std::uint32_t>& indices) {
  for (const auto& owned : scene.objects()) {
    const Object& o = *owned;
    if (!o.activeInHierarchy() || o.isDestroying() || !layers.contains(o.layer())) continue;
    // What walks on the mesh is never part of it: an agent's own colliders would cut a hole
    // around it and push it out at start.
    if (o.getComponentInParent<NavMeshAgent>()) continue;
    for (Collider* c : o.getComponents<Collider>())
      if (c->isActive() && !c->isTrigger() && !c->attachedRigidbody())
        c->appendWorldTriangles(vertices, indices);
    const auto* filter = o.getComponent<MeshFilter>();
    if (!filter || !filter->mesh || o.getComponentInParent<RigidBody>()) continue;
    const Mesh& mesh = *filter->mesh;
    const Mat4 toWorld = o.transform().localToWorld();
    // Taken before the mesh is appended, to shift its indices into the shared list: with 100
    // vertices already there, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto count = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Vec3& p : mesh.positions) vertices.push_back(Vec3(toWorld * Vec4(p, 1)));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
      // Compared with the mesh's own count before shifting; a bad index plus `base` could
      // otherwise land on another object's vertex.
      if (a < count && b < count && c < count) indices.insert(indices.end(), {base + a, base + b, base + c});
    }
  }
}

std::shared_ptr<NavMesh> NavigationService::bake(const Scene& scene) {
  const auto& nav = scene.settings.navigation;
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  gatherGeometry(scene, nav.layers, vertices, indices);
  // Climb, slope and cell size keep their defaults, but they are hashed as well, so changing a
  // default gives new cache keys.
  NavBuildSettings settings;
  settings.agentRadius = nav.agentRadius;
  settings.agentHeight = nav.agentHeight;

  // Each hash is fed into the next, so the last depends on vertices, indices and settings. The
  // settings are five floats without padding, which lets their raw bytes be hashed.
  std::uint64_t h = DiskCache::hash(vertices.data(), vertices.size() * sizeof(Vec3));
  h = DiskCache::hash(indices.data(), indices.size() * sizeof(std::uint32_t), h);
  h = DiskCache::hash(&settings, sizeof(settings), h);
  // The memory key includes the scene path, the disk key does not: two scenes with the same
  // geometry and settings share a disk entry.
  const std::string key = scene.sourcePath() + "#" + std::to_string(h);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  // Between runs the same geometry gives the same bytes: the disk cache keeps them under
  // the geometry's hash (with Detour's data version), a damaged entry is baked again.
  const int detourVersion = DT_NAVMESH_VERSION;
  const std::uint64_t diskKey = DiskCache::hash(&detourVersion, sizeof(detourVersion), h);
  std::string saved, error;
  if (DiskCache::read("navmesh", diskKey, saved)) {
    if (std::shared_ptr<NavMesh> mesh = NavMeshBuilder::load(saved, error)) {
      cache_[key] = mesh;
      return mesh;
    }
  }
  ++bakes_;
  std::shared_ptr<NavMesh> mesh = NavMeshBuilder::build(vertices, indices, settings, error);
  // A failed bake goes into neither cache, so the next load of the scene tries again and logs
  // again.
  if (mesh) DiskCache::write("navmesh", diskKey, NavMeshBuilder::save(*mesh));
  if (!mesh) {
    log::error("navigation bake of scene \"{}\": {}",
               scene.sourcePath().empty() ? scene.name() : scene.sourcePath(), error);
    return nullptr;
  }
  cache_[key] = mesh;
  return mesh;
}

void NavigationService::onSceneLoaded(Scene& scene) {
  // With baking off the scene gets a null mesh, which also removes the previous crowd.
  setNavMesh(scene.settings.navigation.bake ? bake(scene) : nullptr);
}

// Agents stay registered without a crowd slot, and cache_ still holds a baked mesh for the next
// load.
void NavigationService::onSceneUnloading(Scene&) { setNavMesh(nullptr); }

void NavigationService::setNavMesh(std::shared_ptr<NavMesh> mesh) {
  // The crowd keeps a raw pointer into the old mesh, so the rebuild has to follow at once.
  mesh_ = std::move(mesh);
  rebuildCrowd();
}

// Agents -------------------------------------------------------------------------------------

void NavigationService::rebuildCrowd(int capacity) {
  // These slots belong to the crowd about to be freed. Clearing them first also leaves the agents
  // in a valid state if there is no mesh or the new crowd fails.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  crowd_.reset();
  if (!mesh_) return;
  while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
  // The crowd derives its search box from this radius, and requestTarget() uses that box: the
  // minimum of 2 finds ground up to 4 units away horizontally.
  float maxRadius = 2;
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
  // There are now at least two slots per agent: 40 agents need 80, so 64 grows to 128. The placing
  // loop below therefore cannot fill the crowd and come back here through place().
  crowd_ = std::make_unique<Crowd>(capacity);
  if (!crowd_->crowd || !crowd_->crowd->init(capacity, maxRadius, mesh_->impl().mesh)) {
    log::error("navigation: cannot create the crowd for {} agents", capacity);
    crowd_.reset();
    return;
  }
  for (NavMeshAgent* a : agents_) place(*a);
}

void NavigationService::place(NavMeshAgent& a) {
  if (!crowd_) return;
  const Vec3 p = a.transform().position();
  const dtCrowdAgentParams params = paramsOf(a);
  const int index = crowd_->crowd->addAgent(&p.x, &params);
  if (index < 0) {
    // Full: a crowd twice the size, with every agent (this one too) placed again.
    rebuildCrowd(crowd_->capacity * 2);
    return;
  }
  a.crowdIndex_ = index;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(index);
  // An agent with no ground nearby still gets a slot, but not this state, and its object stays
  // where it is. On the mesh it snaps to the ground, and an unfinished walk is requested again, so
  // it survives a rebuild or a warp.
  if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
    a.transform().setPosition(toVec(ag->npos));
    if (a.hasDestination_ && !a.arrived_) requestTarget(a, a.destination_);
  }
  // Recorded after the snap, so onAdvance() does not take the service's own write for a move by
  // code.
  a.writtenChanges_ = a.transform().changeCount();
  a.writtenPosition_ = a.transform().position();
}

void NavigationService::add(NavMeshAgent& a) {
  if (a.service_) return;
  a.service_ = this;
  // Listed before placing: if the crowd is full, it is rebuilt from agents_, which must already
  // include this one.
  agents_.push_back(&a);
  place(a);
}

void NavigationService::remove(NavMeshAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.service_ = nullptr;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

bool NavigationService::requestTarget(NavMeshAgent& a, const Vec3& target) {
  if (!crowd_ || a.crowdIndex_ < 0) return false;
  dtCrowd& crowd = *crowd_->crowd;
  dtPolyRef ref = 0;
  float nearest[3];
  const dtNavMeshQuery* query = crowd.getNavMeshQuery();
  // The search also succeeds when it finds nothing and then leaves `ref` at 0, hence the second
  // test. A refused target keeps the earlier destination and flags.
  if (dtStatusFailed(query->findNearestPoly(&target.x, crowd.getQueryHalfExtents(), crowd.getFilter(0), &ref,
                                            nearest)) ||
      !ref)
    return false;
  if (!crowd.requestMoveTarget(a.crowdIndex_, ref, nearest)) return false;
  // The point on the mesh is stored, not the requested one, so remaining distances are measured to
  // a place the agent can reach.
  a.destination_ = toVec(nearest);
  a.hasDestination_ = true;
  a.pathFailed_ = false;
  a.arrived_ = false;
  return true;
}

void NavigationService::resetTarget(NavMeshAgent& a) {
  // Stops only the crowd's side; the agent's destination fields are left as they are.
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->crowd->resetMoveTarget(a.crowdIndex_);
}

bool NavigationService::warp(NavMeshAgent& a, const Vec3& position) {
  // Without a crowd the object is not moved at all. Otherwise it is moved even if there is no mesh
  // at the new place, and the result is then false.
  if (!crowd_) return false;
  if (a.crowdIndex_ >= 0) crowd_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.transform().setPosition(position);
  place(a);
  return onMesh(a);
}

bool NavigationService::onMesh(const NavMeshAgent& a) const {
  if (!crowd_ || a.crowdIndex_ < 0) return false;
  return crowd_->crowd->getAgent(a.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationService::pathPending(const NavMeshAgent& a) const {
  if (!crowd_ || a.crowdIndex_ < 0) return false;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || ag->targetReplan;
}

float NavigationService::remainingDistance(const NavMeshAgent& a) const {
  if (!a.hasDestination_ || !crowd_ || a.crowdIndex_ < 0) return 0;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  Vec3 at = toVec(ag->npos);
  if (a.arrived_ || ag->ncorners == 0) return glm::length(a.destination_ - at);
  float d = 0;
  // Adds up the legs from the agent through the known corners: 3 to the first, 4 to the second and
  // 5 straight on to the destination make 12.
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = toVec(&ag->cornerVerts[i * 3]);
    d += glm::length(corner - at);
    at = corner;
  }
  // Only the next few corners are known; beyond them, count the straight line.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(a.destination_ - at);
  return d;
}

Vec3 NavigationService::velocity(const NavMeshAgent& a) const {
  if (!crowd_ || a.crowdIndex_ < 0) return Vec3(0);
  return toVec(crowd_->crowd->getAgent(a.crowdIndex_)->vel);
}

void NavigationService::onAdvance(float dt) {
  if (!crowd_ || dt <= 0) return;
  // place() may rebuild the crowd or lose it, so crowd_ is tested on each pass and again after the
  // loop.
  for (size_t i = 0; i < agents_.size() && crowd_; ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowdIndex_ < 0) continue;
    // Moved by code: it stands where it was put. Turning the object (an enemy that faces
    // its target itself) is not a move and keeps the agent walking.
    if (a->transform().changeCount() != a->writtenChanges_ &&
        a->transform().position() != a->writtenPosition_) {
      // Removing first frees a slot, so placing the agent again does not make the crowd grow.
      crowd_->crowd->removeAgent(a->crowdIndex_);
      a->crowdIndex_ = -1;
      place(*a);
      if (!crowd_ || a->crowdIndex_ < 0) continue;
    }
    const dtCrowdAgentParams params = paramsOf(*a);
    crowd_->crowd->updateAgentParameters(a->crowdIndex_, &params);
  }
  if (!crowd_) return;
  dtCrowd& crowd = *crowd_->crowd;
  crowd.update(dt, nullptr);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd.getAgent(a->crowdIndex_);
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    Transform& t = a->transform();
    t.setPosition(toVec(ag->npos));
    if (a->hasDestination_ && !a->arrived_) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a->pathFailed_ = true;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
        // With a stopping distance the agent brakes (at its acceleration) in time to stop
        // there; without one the crowd's own slow-down brings it in.
        const float speed2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
        // Braking distance is speed squared over twice the acceleration: at speed 4 and
        // acceleration 8 it is 1, so a stopping distance of 2 ends the walk at 3. Zero
        // acceleration would divide by zero and counts as no braking.
        const float braking = a->acceleration > 0 ? speed2 / (2 * a->acceleration) : 0;
        const float stopAt = a->stoppingDistance > 0 ? a->stoppingDistance + braking : kArrival;
        if (remainingDistance(*a) <= stopAt) {
          crowd.resetMoveTarget(a->crowdIndex_);
          // Also keeps place() from requesting the finished destination again.
          a->arrived_ = true;
        }
      }
    }
    if (a->updateRotation) {
      // Faces the ground direction of travel, turning at most angularSpeed * dt per frame. Near
      // standstill there is no usable direction, so the rotation is kept.
      const Vec3 flat(ag->vel[0], 0, ag->vel[2]);
      if (glm::length(flat) > 1e-3f)
        t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(flat), a->angularSpeed * dt));
    }
    // Must follow both the position and the rotation write, or the next frame would see them as
    // changes from outside.
    a->writtenChanges_ = t.changeCount();
    a->writtenPosition_ = t.position();
  }
}

}  // namespace engine
