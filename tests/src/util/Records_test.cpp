// Poses detached from scene objects, and run-time types stored as two texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "src/util/SerializableSystemType.h"
#include "src/util/TransformData.h"
#include "support/EngineHarness.h"
#include "tests/src/util/MessageCapture.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

// Checks poses copied out of transforms, and type records that are stored as a type name and a
// module name and looked up again. The pose tests read a world pose from a small hierarchy, then
// cover the axes, the blend and the log line. The type tests fill in the two texts by hand, as
// loading would, and let value() find the record. Records are compared by address, so a lookup has
// to return the registered record itself and not an equal copy.
float degreesBetween(const Quat& a, const Quat& b) { return engine::math::angle(a, b); }

TEST(TransformDataTest, ConstructorsAndSetReadWorldPose) {
  testing_support::EngineHarness e;
  engine::Object& parent = e.activeScene().createObject("Parent");
  engine::Object& child = e.activeScene().createObject("Child", &parent.transform());
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  child.transform().setLocalPosition({0, 0, 2});

  // The parent's quarter turn carries the child's local +Z onto world +X, so the child stands at
  // 10 + 2 = 12.
  const TransformData fromTransform(child.transform());
  EXPECT_NEAR(glm::length(fromTransform.position - Vec3(12, 0, 0)), 0, 1e-4f);
  // The child has no rotation of its own, so its world rotation is its parent's.
  EXPECT_NEAR(degreesBetween(fromTransform.rotation, parent.transform().rotation()), 0, 1e-3f);

  TransformData copy(Vec3(1), Quat(1, 0, 0, 0));
  copy.Set(fromTransform);
  EXPECT_EQ(copy.position, fromTransform.position);
  // Set takes another pose, a position with a rotation, or a transform; all three forms are used
  // here.
  copy.Set(Vec3(3), Quat(0, 1, 0, 0));
  EXPECT_EQ(copy.position, Vec3(3));
  copy.Set(parent.transform());
  parent.transform().setPosition({-5, 0, 0});
  EXPECT_EQ(copy.position, Vec3(10, 0, 0));  // a copy, not a view
  // Moving the parent has taken the child to x = -3 by now, yet the pose read from it earlier
  // keeps 12.
  EXPECT_NEAR(fromTransform.position.x, 12, 1e-4f);
  EXPECT_EQ(copy.position, Vec3(10, 0, 0));
}

TEST(TransformDataTest, AxesFollowTheRotationAndOppositesAreNegations) {
  // The identity, a plain quarter turn and two mixed rotations, so that an axis with a wrong sign
  // cannot pass by symmetry.
  const Quat rotations[] = {Quat(1, 0, 0, 0), engine::math::euler({0, 90, 0}),
                            engine::math::euler({30, 45, 60}), engine::math::euler({-80, 200, 10})};
  for (const Quat& r : rotations) {
    const TransformData t(Vec3(0), r);
    EXPECT_NEAR(glm::length(t.left() + t.right()), 0, 1e-6f);
    EXPECT_NEAR(glm::length(t.down() + t.up()), 0, 1e-6f);
    EXPECT_NEAR(glm::length(t.back() + t.forward()), 0, 1e-6f);
    EXPECT_NEAR(glm::dot(t.right(), t.forward()), 0, 1e-6f);
  }
  const TransformData turned(Vec3(0), engine::math::euler({0, 90, 0}));
  // A quarter turn about Y takes forward from +Z to +X and right from +X to -Z.
  EXPECT_NEAR(glm::length(turned.forward() - Vec3(1, 0, 0)), 0, 1e-6f);
  EXPECT_NEAR(glm::length(turned.right() - Vec3(0, 0, -1)), 0, 1e-6f);
}

TEST(TransformDataTest, LerpClampsItsFactor) {
  const TransformData a(Vec3(0, 0, 0), Quat(1, 0, 0, 0));
  const TransformData b(Vec3(10, 20, -4), engine::math::euler({0, 90, 0}));
  struct Case {
    float lerp;
    Vec3 position;
    float degreesFromA;
  };
  // Factors outside 0 to 1 stop at the ends: 2 gives b with its 90 degrees, -1 gives a. At 0.5 the
  // position is (5, 10, -2) and the turn 45 degrees.
  for (const Case& c : {Case{0.5f, {5, 10, -2}, 45}, Case{2, {10, 20, -4}, 90}, Case{-1, {0, 0, 0}, 0},
                        Case{0, {0, 0, 0}, 0}, Case{1, {10, 20, -4}, 90}}) {
    const TransformData t = TransformData::Lerp(a, b, c.lerp);
    EXPECT_NEAR(glm::length(t.position - c.position), 0, 1e-5f) << c.lerp;
    EXPECT_NEAR(degreesBetween(t.rotation, a.rotation), c.degreesFromA, 1e-2f) << c.lerp;
    // Blending two unit quaternions component by component gives a shorter one, so the result must
    // be of unit length again to be a valid rotation.
    EXPECT_NEAR(glm::length(t.rotation), 1, 1e-6f) << c.lerp;
  }
  // The shorter way round, even when the second rotation is written with the other sign.
  const TransformData flipped(b.position, -b.rotation);
  // The negated quaternion stands for the same 90 degree turn. Taking the long way of 270 degrees
  // would leave the middle 135 degrees from a instead of 45.
  EXPECT_NEAR(degreesBetween(TransformData::Lerp(a, flipped, 0.5f).rotation, a.rotation), 45, 1e-2f);
}

TEST(TransformDataTest, DebugWritesOneLine) {
  // Must exist before Debug() is called, since its constructor installs the hook that collects the
  // line.
  MessageCapture log;
  TransformData(Vec3(1, 2.5f, -3), Quat(1, 0, 0, 0)).Debug();
  // Numbers have two decimals. The rotation is printed as x, y, z, w although the constructor
  // takes w first, so the identity's 1 comes last.
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"[Varnel.TransformData] Position: (1.00, 2.50, -3.00) Rotation: "
                                     "(0.00, 0.00, 0.00, 1.00)"});
}

TEST(SerializableSystemTypeTest, RoundTripsThroughItsTextsAfterTheCacheIsCleared) {
  const RuntimeType& transformType = RuntimeTypes::Of(engine::Transform::staticType());
  const RuntimeType* records[] = {&transformType, &RuntimeTypes::TransformDataType(),
                                  &RuntimeTypes::OrderElementType(),
                                  &RuntimeTypes::SerializableSystemTypeType()};
  for (const RuntimeType* t : records) {
    SerializableSystemType stored(*t);
    EXPECT_EQ(stored.typeName, t->fullName);
    EXPECT_EQ(stored.assemblyName, RuntimeTypes::kProgramModule);
    // Only the texts survive a save; a later run resolves them again.
    SerializableSystemType loaded;
    loaded.typeName = stored.typeName;
    loaded.assemblyName = stored.assemblyName;
    // Setting the texts resolves nothing by itself; the record is looked up by value(), which then
    // keeps it in type.
    EXPECT_EQ(loaded.type, nullptr);
    EXPECT_EQ(loaded.value(), t) << t->fullName;
    EXPECT_EQ(loaded.type, t);
    // With the kept record dropped, value() has to find the same one again from the texts.
    stored.type = nullptr;
    EXPECT_EQ(stored.value(), t);
  }
  EXPECT_EQ(transformType.component, &engine::Transform::staticType());
  SerializableSystemType own(RuntimeTypes::TransformDataType());
  // Name() is the part after the last "::", while FullName() keeps the whole text.
  EXPECT_EQ(own.Name(), "TransformData");
  EXPECT_EQ(own.FullName(), "game::TransformData");
}

TEST(SerializableSystemTypeTest, UnresolvedTextsGiveNoTypeAndKeepTheirNames) {
  struct Case {
    const char* typeName;
    const char* assemblyName;
    const char* name;
  };
  const Case cases[] = {
      {"Transform", "", "Transform"},
      {"game::Missing", "OreIsles", "Missing"},
      {"Transform", "Elsewhere", "Transform"},
      {"a.b.Thing", "Elsewhere", "Thing"},
  };
  // With no record to ask, the short name has to come from the text itself. A dot separates as
  // "::" does: "a.b.Thing" gives "Thing".
  for (const Case& c : cases) {
    SerializableSystemType t;
    t.typeName = c.typeName;
    t.assemblyName = c.assemblyName;
    EXPECT_EQ(t.value(), nullptr) << c.typeName << " in " << c.assemblyName;
    EXPECT_EQ(t.Name(), c.name);
    EXPECT_EQ(t.FullName(), c.typeName);
  }
  // A type registered later is found by the next read.
  SerializableSystemType later;
  later.typeName = "tools::Brush";
  later.assemblyName = "OreIsles.Tools";
  // This failed lookup must not be remembered, or the read after the registration would still give
  // null.
  EXPECT_EQ(later.value(), nullptr);
  const RuntimeType& brush = RuntimeTypes::Register("OreIsles.Tools", "tools::Brush");
  EXPECT_EQ(later.value(), &brush);
  EXPECT_EQ(later.Name(), "Brush");
}

TEST(OrderElementTest, PairsATypeWithItsOrder) {
  // The element keeps the pointer to the shared record it was given, next to the number.
  const OrderElement e(&RuntimeTypes::TransformDataType(), 3);
  EXPECT_EQ(e.type, &RuntimeTypes::TransformDataType());
  EXPECT_EQ(e.order, 3);
}

}  // namespace
}  // namespace game
