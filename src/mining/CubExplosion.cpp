/*
 * Swaps an object for a block of physics cubes and then applies an explosion push around it.
 * `onStarted` computes the pivot that `createPiece` subtracts from each cube's place, so it has to
 * run before any call of `explode`. Each explosion first builds the whole block in one batch and
 * only then looks for bodies to push.
 */
#include "src/mining/CubExplosion.h"

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "src/mining/Debris.h"

namespace game {

ORE_DEFINE_COMPONENT(CubExplosion)

void CubExplosion::describe(engine::TypeBuilder<CubExplosion>& t) {
  t.field("cubeSize", &CubExplosion::cubeSize).tooltip("Edge length of one cube, also its mass");
  t.field("cubesInRow", &CubExplosion::cubesInRow).tooltip("Cubes per edge of the block");
  t.field("cubesPivotDistance", &CubExplosion::cubesPivotDistance);
  t.field("cubesPivot", &CubExplosion::cubesPivot);
  t.field("explosionForce", &CubExplosion::explosionForce);
  t.field("explosionRadius", &CubExplosion::explosionRadius);
  t.field("explosionUpward", &CubExplosion::explosionUpward);
  t.op("explode", &CubExplosion::explode);
}

void CubExplosion::onStarted() {
  // With the defaults this is 0.2 × 5 × 0.5 = 0.5, half the edge of a block one unit wide.
  cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) * 0.5f;
  cubesPivot = engine::Vec3(cubesPivotDistance);
  explode();
}

void CubExplosion::onTriggerEnter(engine::Collider& other) {
  if (other.object().name() == "Floor") explode();
}

void CubExplosion::explode() {
  // The object is only made inactive, not destroyed: its transform and its materials are still
  // read below.
  object().setActive(false);
  {
    // The cubes come to life once each has its place, size and mass.
    engine::ObjectBatch batch(engine());
    // The number of cubes grows with the third power: 5 per edge makes 125 bodies, 6 makes 216.
    // With zero or less no cube is made, but the push still happens.
    for (int x = 0; x < cubesInRow; ++x)
      for (int y = 0; y < cubesInRow; ++y)
        for (int z = 0; z < cubesInRow; ++z) createPiece(x, y, z);
  }

  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  // Without a physics world the cubes are still there; only the push is left out.
  if (!world) return;
  const engine::Vec3 center = transform().position();
  // The search comes after the batch has closed, so that the new cubes can be found along with
  // bodies that were already nearby. Colliders without a rigid body are passed over.
  for (engine::Collider* c : world->overlapSphere(center, explosionRadius, engine::kAllLayers))
    if (engine::RigidBody* body = c->attachedRigidbody())
      body->addExplosionForce(explosionForce, center, explosionRadius, explosionUpward);
}

void CubExplosion::createPiece(int x, int y, int z) {
  std::string error;
  std::shared_ptr<engine::Mesh> cube = engine::Assets::load<engine::Mesh>("primitive:cube", error);
  if (!cube) engine::log::error("CubExplosion: {}", error);
  engine::Object& piece = engine().activeScene().createObject("Cube");
  engine::Transform& t = piece.transform();
  // Neighbouring cubes are one `cubeSize` apart, which is also their edge, so they touch without a
  // gap.
  t.setPosition(transform().position() + cubeSize * engine::Vec3(x, y, z) - cubesPivot);
  t.setLocalScale(engine::Vec3(cubeSize));
  piece.addComponent<engine::MeshFilter>().mesh = cube;
  auto& renderer = piece.addComponent<engine::gfx::MeshRenderer>();
  // The cubes look like what broke.
  if (auto* own = getComponent<engine::gfx::MeshRenderer>())
    renderer.setSharedMaterials(own->sharedMaterials());
  piece.addComponent<engine::BoxCollider>();
  // At the default size a cube has mass 0.2, so a block of 125 has 25 in total.
  piece.addComponent<engine::RigidBody>().setMass(cubeSize);
  piece.addComponent<Debris>();
}

}  // namespace game
