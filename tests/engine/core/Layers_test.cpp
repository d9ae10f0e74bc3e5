/*
 * Checks the layer table: built-in names, lookup in both directions, masks, and names loaded from
 * a build file. Layers::global() is one object shared by the whole process, so the fixture resets
 * it after each test to keep loaded names from reaching the next one.
 */
#include "engine/core/Layers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LayersTest : ::testing::Test {
  void TearDown() override { engine::Layers::global().reset(); }
};

TEST_F(LayersTest, BuiltInNamesAndMasks) {
  auto& l = engine::Layers::global();
  EXPECT_EQ(l.name(2), "Ignore Raycast");
  EXPECT_EQ(l.layer("Water"), 4);
  EXPECT_EQ(l.layer("Nope"), -1);
  // An unknown name adds no bit: layers 0 and 5 give 1 | 32 = 33, and "Nope" is ignored.
  EXPECT_EQ(l.mask({"Default", "UI", "Nope"}).bits, (1u << 0) | (1u << 5));
  EXPECT_EQ(l.name(40), "");
}

TEST_F(LayersTest, BuildFileNamesLayers) {
  auto& l = engine::Layers::global();
  std::string error;
  ASSERT_TRUE(
      l.loadBuildText(R"({"scenes": [], "layers": {"8": "Deposit", "9": "Ground"}})", "build.json", error))
      << error;
  EXPECT_EQ(l.layer("Deposit"), 8);
  EXPECT_EQ(l.name(9), "Ground");
  EXPECT_EQ(l.name(0), "Default");
  // A build file without "layers" is valid and leaves the names loaded earlier as they were.
  ASSERT_TRUE(l.loadBuildText(R"({"scenes": []})", "build.json", error));
  EXPECT_EQ(l.layer("Deposit"), 8);
}

TEST_F(LayersTest, BadEntriesNameTheFileAndPlaceAndChangeNothing) {
  struct Case {
    std::string text;
    const char* error;  // the error's start
  };
  const Case cases[] = {
      {R"({"layers": [1]})", "build.json: /layers: expected an object of layer numbers to names"},
      {R"({"layers": {"32": "Far"}})", "build.json: /layers/32: the key must be a layer number from 0 to 31"},
      {R"({"layers": {"x": "Far"}})", "build.json: /layers/x: the key must be a layer number from 0 to 31"},
      {R"({"layers": {"8": 3}})", "build.json: /layers/8: expected the layer's name as text"},
      {R"({"layers": {"8": "Water"}})", "build.json: /layers/8: the name \"Water\" is already layer 4"},
      {R"({"layers": )", "build.json: not valid JSON"},
      {R"({"layers": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "build.json: nested deeper than 200 levels"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::Layers::global().loadBuildText(c.text, "build.json", error)) << c.text;
    // rfind() with position 0 can only match at the start, so this tests a prefix and lets the
    // parser add its own details after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(engine::Layers::global().name(8), "");
  }
}

}  // namespace
