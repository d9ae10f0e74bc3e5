/*
 * Shared base of the physics tests: the constructor sets up the engine, the builders fill its
 * active scene and steps advances it. box and cube both start from make; a box is a collider alone
 * and therefore static, while a cube also gets a RigidBody. They return references to components
 * that belong to the scene's objects, so a reference must not be used after its object is
 * destroyed.
 */
#pragma once
// An engine with the physics world installed, and small builders for test scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineHarness.h"

namespace physics_test {

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
    // Looked up last, since installPhysics provides the service.
    world = e.service<engine::PhysicsWorld>();
  }

  engine::Object& make(const std::string& name, engine::Vec3 position) {
    engine::Object& o = e.activeScene().createObject(name);
    o.transform().setPosition(position);
    return o;
  }
  /// A static box.
  engine::BoxCollider& box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                           bool trigger = false) {
    auto& c = make(name, position).addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return c;
  }
  /// A unit cube with a dynamic body.
  engine::RigidBody& cube(const std::string& name, engine::Vec3 position, bool gravity = true) {
    engine::Object& o = make(name, position);
    o.addComponent<engine::BoxCollider>();
    auto& rb = o.addComponent<engine::RigidBody>();
    rb.setUseGravity(gravity);
    return rb;
  }
  void steps(int n) { e.steps(n); }

  testing_support::EngineHarness e;
  engine::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
