// The pack as the rock generator meets it: loaded from the resources folder on first use,
// copies handed out, failed loads logged and harmless.
#include "src/tools/RockBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/tools/RockPackFormat.h"
#include "src/tools/RockShapes.h"
#include "support/EngineHarness.h"

namespace {

namespace fs = std::filesystem;
using game::RockBinary;

// Gives each test its own content root in the temp directory, named by process id and test name so
// that runs side by side don't share a pack. RockBinary keeps its meshes in static state, so both
// ends of a test unload it. Log messages go into two lists: errors, and everything below or beside
// that level in debug.
class Pack : public ::testing::Test {
 protected:
  Pack() {
    root = fs::temp_directory_path() / ("rockbinary-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "Resources");
    e.setContentRoot(root.string());
    RockBinary::Unload();
    listener = engine::log::addListener([this](engine::log::Level level, std::string_view text) {
      (level == engine::log::Level::Error ? errors : debug).emplace_back(text);
    });
  }
  ~Pack() override {
    // The listener captures this, so it has to go before the vectors it fills are destroyed.
    engine::log::removeListener(listener);
    RockBinary::Unload();
    fs::remove_all(root);
  }
  // The stream is a temporary: it closes at the end of the statement, so the bytes are on disk
  // before a test asks for a mesh.
  void write(const std::vector<std::uint8_t>& bytes) {
    std::ofstream(root / "Resources" / "RockBinary.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path root;
  testing_support::EngineHarness e;
  int listener = 0;
  std::vector<std::string> errors, debug;
};

TEST_F(Pack, MissingThenPresent) {
  // Two calls give two errors, so a failed load is not remembered and the next call tries again.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RockBinary::GetRandomMesh(), nullptr);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0],
            "RockBinary file not found! [RockBinary.bytes] should exists inside [Resources] folder");
  ASSERT_FALSE(debug.empty());
  EXPECT_NE(debug[0].find("no resource"), std::string::npos) << debug[0];
  write(game::WriteRockPack(game::GenerateRockMeshes(1, 5)));
  // No Unload is needed once the file exists, and the good load adds no error.
  EXPECT_NE(RockBinary::GetRandomMesh(), nullptr);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(Pack, EveryMeshHandedOutIsAFreshCopy) {
  write(game::WriteRockPack(game::GenerateRockMeshes(1, 5)));
  const auto a = RockBinary::GetRandomMesh();
  const auto b = RockBinary::GetRandomMesh();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // The pack holds one mesh, so both draws must pick it and the copies must be equal.
  EXPECT_EQ(a->positions, b->positions);
  const auto& stored = RockBinary::PredefinedMeshes()->at(0);
  EXPECT_NE(a, stored);
  a->positions[0] = engine::Vec3(99);
  EXPECT_NE(stored->positions[0], engine::Vec3(99));
  EXPECT_NE(a->uid(), stored->uid());
}

TEST_F(Pack, ChoosesWithOneIntegerDrawOfTheGlobalGenerator) {
  const auto meshes = game::GenerateRockMeshes(9, 5);
  write(game::WriteRockPack(meshes));
  // Loading happens before the seed is set, so nothing but the choice itself can draw from the
  // generator afterwards.
  RockBinary::Initialize();
  engine::Random::seed(11);
  const auto chosen = RockBinary::GetRandomMesh();
  engine::Random::seed(11);
  // Replays the draw from the same seed, with the range equal to the nine meshes in the pack.
  const int expected = engine::Random::index(9);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->positions, RockBinary::PredefinedMeshes()->at(static_cast<size_t>(expected))->positions);
}

TEST_F(Pack, AFailedReloadKeepsTheLoadedMeshes) {
  write(game::WriteRockPack(game::GenerateRockMeshes(3, 5)));
  RockBinary::Initialize();
  ASSERT_TRUE(RockBinary::PredefinedMeshes());
  // A copy of the list, not a reference, so a reload that replaced its entries would show up in
  // the comparison.
  const auto before = *RockBinary::PredefinedMeshes();
  auto broken = game::WriteRockPack(game::GenerateRockMeshes(3, 5));
  // Half a pack ends in the middle of its records and must be refused with a byte offset in the
  // debug message.
  broken.resize(broken.size() / 2);
  write(broken);
  RockBinary::Initialize();
  EXPECT_EQ(*RockBinary::PredefinedMeshes(), before);
  EXPECT_EQ(errors.size(), 1u);
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_NE(debug[0].find("RockBinary.bytes: byte "), std::string::npos) << debug[0];
  EXPECT_NE(RockBinary::GetRandomMesh(), nullptr);
}

TEST_F(Pack, AnEmptyListGivesNothing) {
  write(game::WriteRockPack(std::vector<game::sMesh>{}));
  EXPECT_EQ(RockBinary::GetRandomMesh(), nullptr);
  // A pack without meshes counts as a failed load. Asking for the list does not start another one:
  // debug still holds the single message from the call above.
  EXPECT_FALSE(RockBinary::PredefinedMeshes());
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_NE(debug[0].find("no meshes"), std::string::npos) << debug[0];
}

TEST_F(Pack, EmptyOrNullColoursAndNormalsGiveMeshesWithout) {
  fs::copy_file(fs::path(ORE_TEST_DIR) / "fixtures/nrbf/nocolor.bytes",
                root / "Resources" / "RockBinary.bytes");
  RockBinary::Initialize();
  ASSERT_TRUE(RockBinary::PredefinedMeshes());
  const auto& m = *RockBinary::PredefinedMeshes();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_TRUE(m[0]->colors.empty());
  EXPECT_EQ(m[0]->normals.size(), m[0]->positions.size());
  EXPECT_TRUE(m[1]->normals.empty());
  EXPECT_EQ(m[1]->colors.size(), m[1]->positions.size());
  // Meshes 2 and 3 have neither array, and must still pass validate below.
  for (size_t i : {2u, 3u}) EXPECT_TRUE(m[i]->colors.empty() && m[i]->normals.empty());
  std::string error;
  for (const auto& mesh : m) EXPECT_TRUE(mesh->validate(error)) << error;
}

}  // namespace
