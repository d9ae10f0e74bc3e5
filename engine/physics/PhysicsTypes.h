#pragma once
// The physics module's entry points for programs: its component types and its service.
namespace engine {

class Runtime;

/// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
void registerPhysicsTypes();
/// Adds the PhysicsWorld service to an engine (once; later calls do nothing).
void installPhysics(Runtime& engine);

}  // namespace engine
