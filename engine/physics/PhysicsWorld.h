#pragma once
// The physics world: an engine service that steps the rigid bodies, reports contacts and
// answers queries. installPhysics() adds it to an engine; components find it themselves.
//
// Each physics step (Engine::frame, after every component's onPhysicsStep):
//   1. transforms moved by code since the last step teleport their bodies and colliders;
//   2. the world steps by the fixed step under the active scene's gravity;
//   3. dynamic bodies write their placement back to their transforms;
//   4. contacts are delivered (order in docs/physics.md): trigger exit, enter, stay, then
//      collision enter, each group by the colliders' creation order.
//
// Queries:
//   - see every active collider at its transform's current placement;
//   - take a layer mask (default: every layer but 2, "Ignore Raycast") and hit triggers
//     unless told QueryTriggers::Ignore;
//   - return results in a fixed order: a ray cast the nearest hit (equal distances: the
//     earlier-created collider); overlaps every matching collider once, in creation order.
#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Service.h"
#include "engine/core/ValueTraits.h"

namespace engine {

class Collider;
class RigidBody;
class Transform;

/// Every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultQueryLayers{~(1u << Layers::kIgnoreRaycast)};
inline constexpr LayerMask kAllLayers{0xffffffffu};

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;

  RigidBody* rigidbody() const;
  Transform* transform() const;
};

class PhysicsWorld final : public Service {
 public:
  explicit PhysicsWorld(Runtime& engine);
  ~PhysicsWorld() override;

  /// The world of the current engine; null when none was installed.
  static PhysicsWorld* find();

  // Queries ----------------------------------------------------------------------------
  /// The nearest hit along the ray within `maxDistance` (a zero direction hits nothing).
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               LayerMask mask = kDefaultQueryLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// Colliders touching or inside the sphere, in creation order.
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = kDefaultQueryLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  /// The same into `out` (cleared first), which keeps its capacity between calls.
  void overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                     LayerMask mask = kDefaultQueryLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// As above, only colliders whose object carries `tag`: the same colliders as filtering
  /// the full answer, without testing the shapes of the others.
  void overlapSphereTagged(const Vec3& center, float radius, std::string_view tag,
                           std::vector<Collider*>& out, LayerMask mask = kDefaultQueryLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
  /// Colliders touching or inside the box (half extents, rotated), in creation order, at
  /// most `maxResults` of them (the earliest created).
  std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& rotation = Quat(1, 0, 0, 0),
                                    LayerMask mask = kDefaultQueryLayers,
                                    std::size_t maxResults = std::numeric_limits<std::size_t>::max(),
                                    QueryTriggers triggers = QueryTriggers::Collide);
  /// The point of `collider` nearest to `point` (the point itself when inside or on it).
  /// Without `withRounding` a convex mesh is the bare hull of its vertices.
  Vec3 closestPoint(const Vec3& point, const Collider& collider, bool withRounding = true);

  /// Applies transform changes made by code now, rather than at the next step or query.
  void syncTransforms();
  /// One step of `dt` seconds, as the engine runs it (tests and tools may call it directly).
  void step(float dt);

  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  // Service hooks. Before a scene unloads, and before the engine closes, the overlapping
  // pairs of what is about to go are dropped in one pass over them: Bullet drops an
  // object's pairs by looking through every pair there is, so thousands of objects piled
  // together, removed one at a time, cost objects x pairs.
  void onPhysicsStep(float dt) override;
  void onFrameEnd() override;
  void onSceneUnloading(Scene& scene) override;
  void onEngineClosing() override;

 private:
  friend class Collider;
  friend class RigidBody;
  struct Impl;

  void add(Collider& c);
  void remove(Collider& c);
  void shapeChanged(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  /// The body's transform was set by RigidBody::setPosition/setRotation.
  void teleport(RigidBody& b);
  /// Mass, flags, damping or gravity use changed.
  void settingsChanged(RigidBody& b);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
