// Copies of templates and destroying scene objects through the utility library.
#include "src/util/SceneUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineHarness.h"
#include "tests/src/util/MessageCapture.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

// Sets up a tagged, turned rock under a parent that stands away from the origin, and runs copying
// and destroying on it. The copy tests read the new objects directly after CreateCopy, with no
// frame in between. The destroy test needs a frame, because SmartDestroy first marks an object and
// the frame's end removes it.
struct SceneUtilTest : ::testing::Test {
  // Has to stay the first member: members are initialised in order of declaration, and both
  // objects below are created in this engine's scene.
  testing_support::EngineHarness e;
  engine::Object& parent = e.activeScene().createObject("Parent");
  engine::Object& original = e.activeScene().createObject("Rock", &parent.transform());

  SceneUtilTest() {
    parent.transform().setPosition({10, 0, 0});
    original.transform().setPosition({1, 2, 3});
    original.transform().setEulerAngles({0, 45, 0});
    original.setTag("Container");
  }
};

TEST_F(SceneUtilTest, CreateCopyPlacesARootCopy) {
  const Quat turn = engine::math::euler({0, 90, 0});
  struct Case {
    engine::Object& copy;
    Vec3 position;
    Quat rotation;
  };
  // A copy takes the source's name and tag but not its pose. Without a position it stands at the
  // origin, not at the rock's (1, 2, 3), and without a rotation it is unturned.
  const Case cases[] = {
      {SceneUtil::CreateCopy(e.activeScene(), engine::Prefab(&original)), Vec3(0), Quat(1, 0, 0, 0)},
      {SceneUtil::CreateCopy(e.activeScene(), engine::Prefab(&original), {4, 5, 6}),
       {4, 5, 6},
       Quat(1, 0, 0, 0)},
      {SceneUtil::CreateCopy(e.activeScene(), engine::Prefab(&original), {4, 5, 6}, turn), {4, 5, 6}, turn},
  };
  for (const Case& c : cases) {
    EXPECT_NE(&c.copy, &original);
    EXPECT_EQ(c.copy.name(), "Rock");
    EXPECT_EQ(c.copy.tag(), "Container");
    EXPECT_EQ(c.copy.transform().parent(), nullptr);
    const Vec3 p = c.copy.transform().position();
    EXPECT_NEAR(glm::length(p - c.position), 0, 1e-5f);
    EXPECT_NEAR(engine::math::angle(c.copy.transform().rotation(), c.rotation), 0, 1e-3f);
  }
}

TEST_F(SceneUtilTest, CreateCopyOfAnEmptyTemplateIsANewEmptyObjectWhereverAsked) {
  const size_t before = e.activeScene().objects().size();
  engine::Object& made =
      SceneUtil::CreateCopy(e.activeScene(), engine::Prefab(), {4, 5, 6}, engine::math::euler({0, 90, 0}));
  EXPECT_EQ(e.activeScene().objects().size(), before + 1);
  EXPECT_EQ(made.name(), "GameObject");
  EXPECT_EQ(made.components().size(), 1u);  // the transform only
  // The position and rotation passed in are not applied when the template is empty.
  EXPECT_EQ(made.transform().position(), Vec3(0));
  EXPECT_EQ(made.transform().parent(), nullptr);
}

TEST_F(SceneUtilTest, SmartDestroyRemovesAtFrameEndAndOnlyReportsAMissingInstance) {
  MessageCapture log;
  // Watches the child, though the parent is what gets destroyed: the reference must expire along
  // with the hierarchy.
  engine::Ref<engine::Object> child(&original);
  SceneUtil::SmartDestroy(&parent);
  EXPECT_TRUE(parent.isDestroying());
  e.frame(1.0 / 60);
  EXPECT_FALSE(child);
  EXPECT_TRUE(log.lines.empty());

  const size_t before = e.activeScene().objects().size();
  SceneUtil::SmartDestroy(nullptr);
  // An expired reference is reported just like a null pointer, which makes two equal lines.
  SceneUtil::SmartDestroy(child);  // expired
  EXPECT_EQ(log.lines, std::vector<std::string>(2, "[SmartDestroy ERROR] Target instance is NULL."));
  EXPECT_EQ(e.activeScene().objects().size(), before);
}

}  // namespace
}  // namespace game
