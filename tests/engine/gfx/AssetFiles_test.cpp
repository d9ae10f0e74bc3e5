// Reading meshes, textures and materials from content, and the errors bad files give.
#include "engine/gfx/AssetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/Png.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

namespace fs = std::filesystem;

// Gives a test an engine whose content root is a temporary directory, so that a file made by
// write("m/x.json") loads as "@m/x.json". The asset cache is shared by the whole process and
// outlives the engine, so it is emptied before and after a test; otherwise a path used by two
// tests could return the earlier asset.
class AssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGfxTypes();
    Assets::clearCache();
    // The process id keeps test processes that run at the same time out of each other's files.
    root_ = fs::temp_directory_path() / ("ore-gfx-assets-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "m");
    e.setContentRoot(root_.string());
  }
  void TearDown() override {
    Assets::clearCache();
    // With an error code remove_all reports a failure there and does not throw, so a leftover file
    // cannot fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. The folder has to exist already; SetUp makes "m".
  void write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  template <class T>
  std::shared_ptr<T> load(const std::string& path, std::string& error) {
    return Assets::load<T>(path, error);
  }

  Engine e;
  fs::path root_;
};

TEST_F(AssetFiles, MaterialWithTexturesAndProperties) {
  write("m/beam.json", R"({ "format": "oreisles-material/1", "shader": "LaserBeam", "color": "#FF8000",
    "textures": { "_MainTex": "texture:beam", "_Noise": { "texture": "texture:noise", "scale": [4, 1], "offset": [0.5, 0] } },
    "properties": { "_Speed": 2.5, "_Tint": [0.1, 0.2, 0.3, 0.4], "_Rim": "#00FF00" } })");
  std::string error;
  auto m = load<Material>("@m/beam.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->shader(), ShaderKind::LaserBeam);
  // Hex 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(m->color().g, 128 / 255.0f, 1e-6);
  // A texture entry may be a plain reference, as for _MainTex, or an object that adds scale and
  // offset, as for _Noise.
  ASSERT_TRUE(m->texture("_MainTex"));
  ASSERT_TRUE(m->texture("_Noise"));
  EXPECT_EQ(m->textureScale("_Noise"), Vec2(4, 1));
  EXPECT_EQ(m->textureOffset("_Noise"), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(m->getFloat("_Speed"), 2.5f);
  EXPECT_EQ(m->getVector("_Tint"), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  // A colour written with six hex digits gets an alpha of 1.
  EXPECT_EQ(m->getColor("_Rim"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(load<Material>("@m/beam.json", error), m) << "one shared asset per path";
}

// An error starts with the file and the JSON path of the bad value, and the expected texts are
// compared as prefixes, so the wording after them is free. 1e39 fits a double but not a float,
// whose largest value is about 3.4e38. In the last case line and column count from 1: ten spaces,
// the eight characters of "shader" with its quotes, a colon and a space put the stray brace in
// column 21.
TEST_F(AssetFiles, BadMaterialsNameTheFileAndThePlace) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({ "format": "oreisles-material/2" })", "m/bad.json: /format: expected \"oreisles-material/1\""},
      {R"({ "format": "oreisles-material/1", "shader": "Toon" })", "m/bad.json: /shader: unknown shader"},
      {R"({ "format": "oreisles-material/1", "colour": [1, 1, 1, 1] })", "m/bad.json: /colour: unknown key"},
      {R"({ "format": "oreisles-material/1", "color": [1, 1] })", "m/bad.json: /color: "},
      {R"({ "format": "oreisles-material/1", "textures": { "_MainTex": "@m/none.png" } })",
       "m/bad.json: /textures/_MainTex: m/none.png: cannot open the file"},
      {R"({ "format": "oreisles-material/1", "properties": { "_X": true } })",
       "m/bad.json: /properties/_X: expected"},
      // Past float range a property is refused like a colour channel is.
      {R"({ "format": "oreisles-material/1", "properties": { "_Speed": 1e39 } })",
       "m/bad.json: /properties/_Speed: expected a number: number out of range"},
      {R"({ "format": "oreisles-material/1", "properties": { "_Deep": [0, -1e39, 0, 1] } })",
       "m/bad.json: /properties/_Deep: expected numbers: number out of range"},
      {R"({ "format": "oreisles-material/1", "color": [0, 0, 1e39, 1] })", "m/bad.json: /color: "},
      {R"({ "format": "oreisles-material/1",
          "shader": })",
       "m/bad.json: /: not valid JSON (line 2, column 21)"},
  };
  for (const Case& c : cases) {
    // The cases reuse one path, so a cached result must not stand in for the new text.
    Assets::clearCache();
    write("m/bad.json", c.text);
    std::string error;
    EXPECT_FALSE(load<Material>("@m/bad.json", error)) << c.text;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

// Lists may be flat, like the nine position numbers that make three vertices, or nested, like uv0;
// colours may mix hex strings and arrays in one list.
TEST_F(AssetFiles, MeshFileFlatOrNested) {
  write("m/tri.json", R"({ "format": "oreisles-mesh/1", "name": "Tri",
    "positions": [0, 0, 0,  0, 1, 0,  1, 0, 0], "colors": ["#FF0000", [0, 1, 0, 1], "#0000FF"],
    "uv0": [[0, 0], [0, 1], [1, 0]], "indices": [0, 1, 2], "recalculateNormals": true })");
  std::string error;
  auto m = load<Mesh>("@m/tri.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "Tri");
  ASSERT_EQ(m->vertexCount(), 3u);
  EXPECT_EQ(m->colors[1], (Color{0, 1, 0, 1}));
  ASSERT_EQ(m->normals.size(), 3u);
  // With edges (0, 1, 0) and (1, 0, 0) the cross product is (0, 0, -1), which recalculateNormals
  // must reproduce from the winding.
  EXPECT_NEAR(m->normals[0].z, -1, 1e-6) << "clockwise seen from -Z";

  // One vertex allows only index 0. The message counts entries from 0, so "index 2" is the third
  // entry, whose value is 1.
  write("m/bad.json", R"({ "format": "oreisles-mesh/1", "positions": [0, 0, 0], "indices": [0, 0, 1] })");
  EXPECT_FALSE(load<Mesh>("@m/bad.json", error));
  EXPECT_EQ(error, "m/bad.json: index 2 is 1, but there are only 1 vertices");
  write("m/bad2.json", R"({ "format": "oreisles-mesh/1", "positions": [0, 0] })");
  EXPECT_FALSE(load<Mesh>("@m/bad2.json", error));
  EXPECT_EQ(error.rfind("m/bad2.json: /positions: a flat list needs a multiple of 3", 0), 0u) << error;
  // An unknown primitive name is answered with the names that do exist.
  EXPECT_FALSE(load<Mesh>("primitive:torus", error));
  EXPECT_NE(error.find("cube, sphere"), std::string::npos);
}

// The file carries its data inline: 36 bytes for three positions of three floats, then 6 bytes for
// three 16-bit indices, which is the buffer length of 42.
TEST_F(AssetFiles, GltfMeshIsMirroredIntoLeftHandedSpace) {
  // One triangle, counter-clockwise seen from +Z in glTF's right-handed space, under a
  // node that moves it 2 m up.
  write("m/tri.gltf", R"({
    "asset": { "version": "2.0" }, "scene": 0, "scenes": [{ "nodes": [0] }],
    "nodes": [{ "mesh": 0, "translation": [0, 2, 0] }],
    "meshes": [{ "primitives": [{ "attributes": { "POSITION": 0 }, "indices": 1 }] }],
    "buffers": [{ "byteLength": 42, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA" }],
    "bufferViews": [{ "buffer": 0, "byteOffset": 0, "byteLength": 36 }, { "buffer": 0, "byteOffset": 36, "byteLength": 6 }],
    "accessors": [
      { "bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0] },
      { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" } ] })");
  std::string error;
  auto m = load<Mesh>("@m/tri.gltf", error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->triangleCount(), 1u);
  // The node's translation is baked into the vertices, hence y = 2. With z at 0 the mirroring does
  // not show in this position, so the winding is tested below.
  EXPECT_EQ(m->positions[1], Vec3(1, 2, 0));
  // Its front faced +Z; mirrored, it faces -Z, clockwise seen from there.
  const Vec3 a = m->positions[m->indices[0]], b = m->positions[m->indices[1]],
             c = m->positions[m->indices[2]];
  EXPECT_LT(glm::cross(b - a, c - a).z, 0);
  // The primitive refers to accessor 5 in a file that has no accessors.
  write(
      "m/broken.gltf",
      R"({ "asset": { "version": "2.0" }, "meshes": [{ "primitives": [{ "attributes": { "POSITION": 5 } }] }] })");
  EXPECT_FALSE(load<Mesh>("@m/broken.gltf", error));
  EXPECT_EQ(error.rfind("m/broken.gltf: ", 0), 0u) << error;
}

TEST_F(AssetFiles, TexturesFromImagesDescriptionsAndGenerators) {
  std::string error;
  ASSERT_TRUE(app::writePng((root_ / "m/px.png").string(), 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}, error))
      << error;
  auto png = load<Texture>("@m/px.png", error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width(), 2);
  // Pixels are four bytes each, so bytes 4 to 7 are the second pixel: byte 6 is its blue and byte
  // 7 its alpha, which must come through the PNG unchanged.
  EXPECT_EQ(png->pixels()[6], 255);
  EXPECT_EQ(png->pixels()[7], 128);

  // The image name is relative to the description's own folder: "px.png" here is the m/px.png
  // written above.
  write("m/px.json",
        R"({ "format": "oreisles-texture/1", "image": "px.png", "repeat": false, "linear": false })");
  auto described = load<Texture>("@m/px.json", error);
  ASSERT_TRUE(described) << error;
  EXPECT_FALSE(described->repeat);
  EXPECT_FALSE(described->linear);

  write(
      "m/noise.json",
      R"({ "format": "oreisles-texture/1", "generate": "noise", "size": [32, 16], "frequency": 2, "seed": 5 })");
  auto noise = load<Texture>("@m/noise.json", error);
  ASSERT_TRUE(noise) << error;
  EXPECT_EQ(noise->width(), 32);
  // The range starts inside out so that the first pixel sets both ends; a step of 4 reads the
  // first channel of each pixel.
  int lo = 255, hi = 0;
  for (size_t i = 0; i < noise->pixels().size(); i += 4) {
    lo = std::min<int>(lo, noise->pixels()[i]);
    hi = std::max<int>(hi, noise->pixels()[i]);
  }
  EXPECT_GT(hi - lo, 64) << "noise has contrast";
  for (const char* builtin :
       {"texture:white", "texture:black", "texture:noise", "texture:blob", "texture:beam"})
    EXPECT_TRUE(load<Texture>(builtin, error)) << builtin << ": " << error;

  // The expected text may stand anywhere in the message, while the file name has to open it. The
  // seed 4294967296 is 2^32, one more than a 32-bit unsigned number can hold.
  struct Bad {
    const char* text;
    const char* expected;
  } bad[] = {
      {R"({ "format": "oreisles-texture/1" })", "exactly one of \"image\" and \"generate\""},
      {R"({ "format": "oreisles-texture/1", "generate": "plasma" })", "/generate: unknown generated texture"},
      {R"({ "format": "oreisles-texture/1", "generate": "noise", "size": [0, 4] })",
       "/generate: texture size"},
      {R"({ "format": "oreisles-texture/1", "generate": "noise", "frequency": "high" })",
       "/frequency: expected"},
      {R"({ "format": "oreisles-texture/1", "generate": "noise", "tint": 1 })", "/tint: unknown key"},
      {R"({ "format": "oreisles-texture/1", "generate": "noise", "seed": 4294967296 })",
       "/seed: expected a whole number from 0 to 4294967295"},
  };
  for (const Bad& b : bad) {
    Assets::clearCache();
    write("m/bad.json", b.text);
    EXPECT_FALSE(load<Texture>("@m/bad.json", error));
    EXPECT_NE(error.find(b.expected), std::string::npos) << error;
    EXPECT_EQ(error.rfind("m/bad.json: ", 0), 0u) << error;
  }
}

// Texture pixels held at once have a budget: small description files each asking for a
// large generated texture stop at it with an error naming the file, and pixels freed count
// no more.
TEST_F(AssetFiles, TexturesHeldAtOnceStopAtTheirBudget) {
  // Keeps the loaded textures alive so that their pixels go on counting against the budget. 4096 x
  // 4096 pixels of 4 bytes are 64 MiB, so eight reach 512 MiB exactly, which is still allowed, and
  // the ninth would make 576 MiB.
  std::vector<std::shared_ptr<Texture>> held;
  std::string error;
  for (int i = 0; i < 9; ++i) {
    const std::string name = "m/big" + std::to_string(i) + ".json";
    write(name, R"({ "format": "oreisles-texture/1", "generate": "white", "size": [4096, 4096] })");
    held.push_back(load<Texture>("@" + name, error));
  }
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(held[static_cast<size_t>(i)]) << i << ": 8 x 64 MiB fit in 512 MiB";
  EXPECT_FALSE(held[8]);
  EXPECT_EQ(error,
            "m/big8.json: /generate: texture:white: a 4096x4096 texture passes the budget of 512 MiB of "
            "textures held at once");
  // The test's pointers and the cache both let go, so neither can keep the old pixels alive; the
  // description that was refused above then loads.
  held.clear();
  Assets::clearCache();
  EXPECT_TRUE(load<Texture>("@m/big8.json", error)) << error;
}

}  // namespace
}  // namespace engine::gfx
