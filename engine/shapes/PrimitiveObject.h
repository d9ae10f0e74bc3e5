#pragma once
// The built-in shapes as scene objects, as an editor's "create primitive" entry makes them:
// an object named after the shape ("Plane", "Cube", "Sphere", "Capsule") with a MeshFilter
// showing the shared "primitive:NAME" mesh asset (engine/gfx/Primitives.h), a MeshRenderer
// drawing it with the shared default material, and the fitting collider at its defaults:
//   Plane    non-convex MeshCollider over the plane mesh (10 x 10 on XZ, facing +Y)
//   Cube     BoxCollider (size 1)
//   Sphere   SphereCollider (radius 0.5)
//   Capsule  CapsuleCollider (radius 0.5, height 2, along Y)
// The mesh assets need the gfx asset loaders (engine::gfx::registerGfxTypes).
#include <memory>

#include "engine/core/Scene.h"
#include "engine/gfx/Material.h"

namespace engine {

enum class PrimitiveType { Plane, Cube, Sphere, Capsule };

/// A new object in `scene` showing the shape, under `parent` (at the parent's origin) or at
/// the world origin.
Object& createPrimitive(Scene& scene, PrimitiveType type, Transform* parent = nullptr);

/// The material every created primitive shares: the built-in "primitive:default"
/// (gfx::defaultMaterial), which content files may name like any material.
std::shared_ptr<gfx::Material> defaultPrimitiveMaterial();

}  // namespace engine
