// oreisles rocks: info against the other writer's sidecars, clear refusals, the shipped pack
// as `rocks pack` writes it, and a generated cluster read back from its glTF file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Mesh.h"
#include "engine/gfx/AssetFiles.h"
#include "support/Process.h"

using testing_support::oreislesBinary;
using testing_support::runProcess;

namespace {

std::string fixture(const std::string& name) { return std::string(ORE_TEST_DIR) + "/fixtures/nrbf/" + name; }

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison of packs
// needs. A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each good pack has a JSON sidecar of the same name holding the expected counts and sums, so
// `rocks info --json` is checked field by field against it.
TEST(RocksCommand, InfoMatchesTheSidecarsAndRefusesBrokenPacks) {
  for (const char* name : {"one", "three", "nocolor"}) {
    SCOPED_TRACE(name);
    const auto r =
        runProcess({oreislesBinary(), "rocks", "info", fixture(std::string(name) + ".bytes"), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto info = nlohmann::json::parse(r.out);
    const auto side = nlohmann::json::parse(std::ifstream(fixture(std::string(name) + ".json")));
    EXPECT_EQ(info["meshCount"], side["meshCount"]);
    EXPECT_EQ(info["listCapacity"], side["listCapacity"]);
    // Stops here on a mismatch, because the loop below uses the sidecar's mesh count to index both
    // lists.
    ASSERT_EQ(info["meshes"].size(), side["meshes"].size());
    for (size_t i = 0; i < side["meshes"].size(); ++i) {
      const auto &mine = info["meshes"][i], &theirs = side["meshes"][i];
      for (const char* key : {"vertexCount", "triangleIndexCount", "colorCount", "normalCount", "vertexSum",
                              "colorSum", "normalSum", "triangleIndexSum"})
        EXPECT_EQ(mine[key], theirs[key]) << key << " of mesh " << i;
      // Decimals of floats compare as floats.
      for (const char* key : {"firstVertex", "lastVertex"})
        for (size_t k = 0; k < 3; ++k)
          EXPECT_EQ(mine[key][k].get<float>(), theirs[key][k].get<float>()) << key;
    }
  }
  // Unreadable content and a missing file share exit status 3. The message must name the path.
  for (const char* name : {"truncated.bytes", "wrongroot.bytes", "missing.bytes"}) {
    const auto r = runProcess({oreislesBinary(), "rocks", "info", fixture(name)});
    EXPECT_EQ(r.exitCode, 3) << name;
    // `rfind` with position 0 can match only at the start, so 0 means that standard error begins
    // with this text.
    EXPECT_EQ(r.err.rfind("error: " + fixture(name) + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Equality down to the byte needs the pack to depend on nothing but count and seed. A change in
// how rocks are generated or written fails here until the content file is regenerated with the
// same arguments.
TEST(RocksCommand, TheShippedPackIsWhatPackWrites) {
  const std::string out = ::testing::TempDir() + "/rocks-pack-" + std::to_string(::getpid()) + ".bytes";
  const auto r =
      runProcess({oreislesBinary(), "rocks", "pack", "--out", out, "--count", "24", "--seed", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readAll(out), readAll(std::string(ORE_CONTENT_DIR) + "/Resources/RockBinary.bytes"))
      << "content/Resources/RockBinary.bytes is stale: rerun oreisles rocks pack --out it --count 24 --seed "
         "1";
  std::filesystem::remove(out);
}

TEST(RocksCommand, GenerateBakesASeededClusterToGltf) {
  const std::string base = ::testing::TempDir() + "/rocks-gen-" + std::to_string(::getpid());
  // The extra arguments go after the shared ones; seed 4 is common to all runs, so only the output
  // path and the `--set` options differ.
  auto run = [&](const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> argv = {oreislesBinary(), "rocks", "generate", "--seed", "4",
                                     "--out",          out,     "--json"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return runProcess(argv);
  };
  const auto a = run(base + "-a.glb", {"--set", "density=150", "--set", "radius=3"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const auto b = run(base + "-b.glb", {"--set", "density=150", "--set", "radius=3"});
  // Compares the JSON reports, not the two files. The runs write to different paths, so the report
  // must not contain the output path.
  EXPECT_EQ(a.out, b.out);  // seeded: the same cluster
  const auto json = nlohmann::json::parse(a.out);
  std::string error;
  const auto mesh = engine::gfx::loadGltfMesh(base + "-a.glb", error);
  ASSERT_TRUE(mesh) << error;
  // The counts reported on standard output must survive the trip through the file, so this checks
  // the writer and the loader together.
  EXPECT_EQ(mesh->vertexCount(), json["vertexCount"].get<size_t>());
  EXPECT_EQ(mesh->triangleCount(), json["triangleCount"].get<size_t>());
  EXPECT_EQ(mesh->colors.size(), mesh->vertexCount());
  // The tolerance absorbs rounding between the JSON decimal and the float stored in the file.
  EXPECT_NEAR(mesh->bounds().max.x, json["bounds"]["max"][0].get<float>(), 1e-4f);
  EXPECT_GE(json["bounds"]["min"][1].get<float>(), -1e-4f);  // nothing below the ground
  // Allows up to 6 on x: the radius of 3 set above, plus 3 more for rock reaching past it.
  EXPECT_LE(json["bounds"]["max"][0].get<float>(), 3 + 3.0f);

  // The same key is given twice, ending on 0. A cluster without a shown rock counts as a failed
  // run, status 1, unlike the refused setting below, status 2.
  const auto none = run(base + "-c.glb", {"--set", "density=1", "--set", "density=0"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no shown rock"), std::string::npos) << none.err;
  const auto badPath = run("/nonexistent/dir/rock.glb", {});
  EXPECT_EQ(badPath.exitCode, 1);
  EXPECT_NE(badPath.err.find("/nonexistent/dir/rock.glb: cannot be written"), std::string::npos)
      << badPath.err;
  const auto badSet = run(base + "-d.glb", {"--set", "distances=[1]"});
  EXPECT_EQ(badSet.exitCode, 2);
  // Only the first two runs are expected to succeed, so only their files are removed.
  for (const char* s : {"-a.glb", "-b.glb"}) std::filesystem::remove(base + s);
}

}  // namespace
