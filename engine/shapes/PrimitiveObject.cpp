/*
 * Creates a ready-made scene object for a primitive type: kindOf() gives its name and mesh asset,
 * then the object gets a mesh filter, a renderer with the default material and a collider of
 * matching form.
 */
#include "engine/shapes/PrimitiveObject.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

struct PrimitiveKind {
  const char* objectName;
  const char* meshName;
};

PrimitiveKind kindOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Plane:
      return {"Plane", "primitive:plane"};
    case PrimitiveType::Cube:
      return {"Cube", "primitive:cube"};
    case PrimitiveType::Sphere:
      return {"Sphere", "primitive:sphere"};
    case PrimitiveType::Capsule:
      return {"Capsule", "primitive:capsule"};
  }
  // Reached only by a value outside the cases above, which then takes the plane's name and mesh.
  return {"Plane", "primitive:plane"};
}

}  // namespace

std::shared_ptr<gfx::Material> defaultPrimitiveMaterial() { return gfx::defaultMaterial(); }

Object& createPrimitive(Scene& scene, PrimitiveType type, Transform* parent) {
  const PrimitiveKind kind = kindOf(type);
  Object& object = scene.createObject(kind.objectName, parent);
  std::string error;
  std::shared_ptr<Mesh> mesh = Assets::load<Mesh>(kind.meshName, error);
  // A failed load is only logged: the object is still created and returned, with a null mesh in
  // its filter.
  if (!mesh) log::error("{}: {}", kind.objectName, error);
  object.addComponent<MeshFilter>().mesh = mesh;
  object.addComponent<gfx::MeshRenderer>().setSharedMaterial(defaultPrimitiveMaterial());
  switch (type) {
    case PrimitiveType::Plane:
      // The plane's collider needs the loaded mesh itself; the other colliders keep the sizes they
      // are constructed with.
      object.addComponent<MeshCollider>().setMesh(mesh);
      break;
    case PrimitiveType::Cube:
      object.addComponent<BoxCollider>();
      break;
    case PrimitiveType::Sphere:
      object.addComponent<SphereCollider>();
      break;
    case PrimitiveType::Capsule:
      object.addComponent<CapsuleCollider>();
      break;
  }
  return object;
}

}  // namespace engine
