#pragma once
// The physics world's bookkeeping for each registered collider and body (private to the
// physics module).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics {

struct BodyRecord;

/// Collision filter groups: every object is added with one of these and a mask of the
/// groups it meets. Static things never meet each other.
enum FilterGroup : int { kGroupStatic = 1, kGroupDynamic = 2, kGroupKinematic = 4 };

/// What a Bullet object's user index says its user pointer is.
enum ObjectTag : int { kTagCollider = 1, kTagBody = 2 };

struct ColliderRecord : blocks::InBlocks {
  Collider* collider = nullptr;
  std::uint64_t id = 0;  // the collider's creation index
  bool trigger = false;
  BodyRecord* body = nullptr;               // the body it moves with, or null when static
  std::unique_ptr<btCollisionShape> shape;  // null when the shape is empty
  std::shared_ptr<void> shapeData;          // data the shape points into (triangle meshes)
  /// Its own object: static colliders, and colliders that ride along with a body outside
  /// its compound shape (triggers, triangle meshes on kinematic bodies). Null for the
  /// solid parts of a body and for empty shapes.
  std::unique_ptr<btCollisionObject> object;
  btTransform local = btTransform::getIdentity();  // placement relative to the body
  std::uint64_t stamp = 0;                         // placement stamp at the last sync
  Ref<Transform> watched;                          // the transform whose watch count it holds
  std::uint64_t seen = 0;                          // the sync that last looked at it
  Vec3 scale{1};                                   // world scale the shape was built for
  Vec3 offset{0};                                  // the shape's centre in the object's frame, scaled
  std::shared_ptr<const Mesh> mesh;                // the mesh the shape was built from
  std::uint64_t meshVersion = 0;
  bool isMesh = false;
  bool warnedConcave = false;
  bool pending = false;  // awaits a rebuild of its shape and placement
  size_t slot = 0;       // index in the world's list
};

struct BodyRecord : blocks::InBlocks {
  RigidBody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRecord*> solids;  // the parts of its shape, in creation order
  std::vector<ColliderRecord*> riders;  // colliders with their own objects moving along
  std::uint64_t stamp = 0;
  Ref<Transform> watched;  // the transform whose watch count it holds
  std::uint64_t seen = 0;  // the sync that last looked at it
  bool kinematic = false;
  bool shapeDirty = false;  // awaits a rebuild of its shape from its parts
  bool activeBefore = false;
  bool hasMovePosition = false, hasMoveRotation = false;
  /// Kinematic bodies whose parts are all triggers sleep in Bullet after a step in which
  /// they stood still (no move, no teleport, no rebuild): Bullet then neither recomputes
  /// their zero velocity nor their unchanged boxes every step. `nudged` says something
  /// placed or rebuilt them since the last step.
  bool resting = false, nudged = false;
  Vec3 movePosition{0};
  Quat moveRotation{1, 0, 0, 0};
  bool restoreVelocity = false;
  btVector3 savedLinear{0, 0, 0}, savedAngular{0, 0, 0};
  btVector3 velocityBeforeStep{0, 0, 0};
  size_t slot = 0;

  int group() const { return kinematic ? kGroupKinematic : kGroupDynamic; }
};

/// The collider a Bullet object's contact point or ray hit belongs to (`index` is the
/// child index that compound shapes report); null when none.
inline ColliderRecord* colliderOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kTagCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
  auto* b = static_cast<BodyRecord*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->compound)
    return index >= 0 && static_cast<size_t>(index) < b->solids.size() ? b->solids[static_cast<size_t>(index)]
                                                                       : nullptr;
  return b->solids[0];
}

inline BodyRecord* bodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagBody) return static_cast<BodyRecord*>(o->getUserPointer());
  return static_cast<ColliderRecord*>(o->getUserPointer())->body;
}

}  // namespace engine::physics
