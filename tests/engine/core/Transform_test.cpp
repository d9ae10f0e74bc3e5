#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineHarness.h"

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EulerConvention, ZThenXThenY) {
  // q = qY * qX * qZ: the Z turn is applied first to the vector.
  const Quat q = math::euler({90, 90, 0});
  const Quat manual = math::angleAxis(90, {0, 1, 0}) * math::angleAxis(90, {1, 0, 0});
  expectVec(q * Vec3(0, 0, 1), manual * Vec3(0, 0, 1));
  // Yaw of +90 turns forward (+Z) to the right (+X).
  expectVec(math::euler({0, 90, 0}) * math::forward(), {1, 0, 0});
  // Pitch of +90 turns forward down (-Y).
  expectVec(math::euler({90, 0, 0}) * math::forward(), {0, -1, 0});
}

TEST(EulerConvention, RoundTripsIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 200, 300}, {0, 359.5f, 0}, {350, 10, 5}};
  for (const Vec3& d : cases) {
    const Vec3 back = math::eulerAngles(math::euler(d));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    const Quat a = math::euler(d), b = math::euler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << d.x << "," << d.y << "," << d.z;
  }
}

TEST(LookRotation, ForwardAndUp) {
  const Quat q = math::lookRotation({1, 0, 1});
  expectVec(q * math::forward(), glm::normalize(Vec3(1, 0, 1)));
  expectVec(q * math::up(), {0, 1, 0});
  // Straight up still gives a valid rotation.
  const Quat u = math::lookRotation({0, 1, 0});
  expectVec(u * math::forward(), {0, 1, 0});
  EXPECT_NEAR(glm::length(u), 1.0f, 1e-5f);
}

TEST(RotateTowardsVector, TurnsByAtMostTheStepKeepingLengthWhenAsked) {
  struct Case {
    Vec3 from, to;
    float maxRadians, maxLengthDelta;
    Vec3 expected;
  };
  const float s = std::sin(0.5f), c = std::cos(0.5f);
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 0.5f, 0, {s, 0, c}},          // part of the way, length kept
      {{0, 0, 2}, {1, 0, 0}, 0.5f, 0, {2 * s, 0, 2 * c}},  // length of `from` kept
      {{0, 0, 1}, {3, 0, 0}, 2.0f, 0, {1, 0, 0}},          // the whole way: direction of `to`
      {{0, 0, 1}, {3, 0, 0}, 2.0f, 0.5f, {1.5f, 0, 0}},    // length moves by at most 0.5
      {{0, 0, 1}, {0, 0, -1}, 0.5f, 0, {s, 0, c}},         // opposite: turns about world up, staying level
      {{0, 1, 0}, {0, -1, 0}, 0.5f, 0, {0, c, s}},         // opposite along world up: turns about x
      {{0, 0, 0}, {0, 0, 4}, 1, 1, {0, 0, 1}},             // zero vector: moves toward the target
  };
  for (const Case& k : cases)
    expectVec(math::rotateTowards(k.from, k.to, k.maxRadians, k.maxLengthDelta), k.expected);
}

class Hierarchy : public ::testing::Test {
 protected:
  testing_support::EngineHarness e;
  engine::Transform& make(const char* name, engine::Transform* parent = nullptr) {
    return e.activeScene().createObject(name, parent).transform();
  }
};

TEST_F(Hierarchy, WorldFromParentChain) {
  auto& p = make("P");
  p.setLocalPosition({10, 0, 0});
  p.setLocalEulerAngles({0, 90, 0});
  p.setLocalScale(Vec3(2));
  auto& c = make("C", &p);
  c.setLocalPosition({0, 0, 1});
  expectVec(c.position(), {12, 0, 0});
  expectVec(c.forward(), {1, 0, 0});
  expectVec(c.lossyScale(), Vec3(2));
  expectVec(p.inverseTransformPoint(c.position()), {0, 0, 1});
  c.setPosition({10, 0, -4});
  expectVec(c.localPosition(), {2, 0, 0});
}

TEST_F(Hierarchy, SetParentKeepsWorldPlacementOrNot) {
  auto& p = make("P");
  p.setLocalPosition({5, 0, 0});
  p.setLocalEulerAngles({0, 45, 0});
  auto& c = make("C");
  c.setLocalPosition({1, 2, 3});
  c.setParent(&p, true);
  expectVec(c.position(), {1, 2, 3});
  EXPECT_EQ(p.childCount(), 1);
  c.setParent(nullptr, false);
  expectVec(c.position(), c.localPosition());
  // A parent cannot become its own descendant.
  c.setParent(&p);
  EXPECT_FALSE(p.setParent(&c));
}

TEST_F(Hierarchy, ChildrenKeepOrderAndFindByPath) {
  auto& root = make("Root");
  make("A", &root);
  auto& b = make("B", &root);
  make("Deep", &b);
  make("C", &root);
  EXPECT_EQ(root.child(1), &b);
  b.setSiblingIndex(0);
  EXPECT_EQ(root.child(0), &b);
  EXPECT_EQ(root.find("B/Deep")->object().name(), "Deep");
  EXPECT_EQ(root.find("B/None"), nullptr);
}

TEST_F(Hierarchy, RotateAroundAPoint) {
  auto& t = make("T");
  t.setPosition({1, 0, 0});
  t.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
  expectVec(t.position(), {0, 0, -1});
  expectVec(t.forward(), {1, 0, 0});
}

}  // namespace
