/*
 * Text assets load by name without their extension from the content root; an unknown name finds
 * nothing and "../build" loads no bytes.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include "support/EngineHarness.h"

TEST(Resources, LoadedByNameWithoutExtension) {
  testing_support::EngineHarness e;
  e.setContentRoot(std::string(ORE_TEST_DIR) + "/fixtures/basic");
  auto text = engine::Resources::loadText("Greeting");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "hello\n");
  EXPECT_FALSE(engine::Resources::find("Missing"));
  EXPECT_FALSE(engine::Resources::loadBytes("../build"));
}
