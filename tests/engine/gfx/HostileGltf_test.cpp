// Damaged and hostile glTF files: each is one error naming the file, and none crashes, hangs,
// reads outside the content folder or takes memory without bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/GfxTypes.h"

namespace engine::gfx {
namespace {

namespace fs = std::filesystem;

// One triangle (three float positions, three short indices) as a data URI.
const std::string kTriangle =
    R"({ "byteLength": 42, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA" })";
// The triangle's 42 bytes split into 3 vertices of 3 four-byte floats (36) and 3 two-byte indices
// (6), so the second view starts where the first ends.
const std::string kTriangleViews =
    R"([{ "buffer": 0, "byteOffset": 0, "byteLength": 36 }, { "buffer": 0, "byteOffset": 36, "byteLength": 6 }])";
// The position in this list is the number a primitive refers to: accessor 0 is the positions,
// accessor 1 the indices.
const std::string kTriangleAccessors =
    R"([{ "bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3" },
        { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" }])";

// A glTF document kept as JSON fragments, one for each part a case may damage. The defaults make
// up a sound triangle, and a replacement is pasted in as it stands, so it has to bring its own
// brackets and quotes.
struct Gltf {
  std::string buffers = "[" + kTriangle + "]";
  std::string views = kTriangleViews;
  std::string accessors = kTriangleAccessors;
  std::string primitive = R"({ "attributes": { "POSITION": 0 }, "indices": 1 })";
  std::string nodes = R"([{ "mesh": 0 }])";
  std::string extras = "{}";

  std::string text() const {
    // The only scene has node 0 as its only root, so a replacement for `nodes` must put its root
    // first. `extras` comes last, after everything the mesh needs.
    return R"({ "asset": { "version": "2.0" }, "scene": 0, "scenes": [{ "nodes": [0] }], "nodes": )" + nodes +
           R"(, "meshes": [{ "primitives": [)" + primitive + R"(] }], "buffers": )" + buffers +
           R"(, "bufferViews": )" + views + R"(, "accessors": )" + accessors + R"(, "extras": )" + extras +
           " }";
  }
};

// Replaces one fragment of the sound file, chosen by a pointer to member. The others keep their
// defaults, which leaves the given value as the only possible cause of an error.
Gltf with(std::string Gltf::*field, std::string value) {
  Gltf g;
  g.*field = std::move(value);
  return g;
}

// nested(3) gives "[[[]]]": the brackets balance, so the JSON is well formed and only its depth
// can be refused.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A mesh of 3000 vertices (zeros) placed `times` times under one node.
Gltf placedOften(int times) {
  // The base file's fragments no longer fit the larger buffer, so all but `extras` are replaced
  // together. Dropping "indices" from the primitive lets a single accessor do.
  Gltf g;
  // 3000 vertices of 12 bytes are 36000 bytes. Base64 turns 3 bytes into 4 characters, so 48000 of
  // them are needed, and 'A' stands for six zero bits. 36000 divides by 3, so no padding is
  // needed.
  g.buffers = R"([{ "byteLength": 36000, "uri": "data:application/octet-stream;base64,)" +
              std::string(48000, 'A') + R"(" }])";
  g.views = R"([{ "buffer": 0, "byteLength": 36000 }])";
  g.accessors = R"([{ "bufferView": 0, "componentType": 5126, "count": 3000, "type": "VEC3" }])";
  g.primitive = R"({ "attributes": { "POSITION": 0 } })";
  std::string children;
  // Three placements give "1, 1, 1". The file grows by three characters for each further
  // placement, while the loaded mesh would grow by 3000 vertices: 1000 placements ask for 3000000,
  // above the limit of 1048576.
  for (int i = 0; i < times; ++i) children += i ? ", 1" : "1";
  g.nodes = R"([{ "children": [)" + children + R"(] }, { "mesh": 0 }])";
  return g;
}

// Nodes that each name the next one twice: 2^depth placements from a few lines.
Gltf doubling(int depth) {
  // With depth 2, node 0 lists node 1 twice, node 1 lists node 2 twice, and node 2 holds the mesh:
  // 4 placements from 3 nodes. With depth 20 there would be 1048576.
  Gltf g;
  g.nodes = "[";
  for (int i = 0; i < depth; ++i)
    g.nodes += R"({ "children": [)" + std::to_string(i + 1) + ", " + std::to_string(i + 1) + "] }, ";
  // This node's index is `depth`, the number the last pass of the loop refers to, so every child
  // exists.
  g.nodes += R"({ "mesh": 0 }])";
  return g;
}

// A .glb holding `json` as its first chunk, with `claimed` as the chunk's length.
std::string glb(const std::string& json, std::uint32_t claimed) {
  // The magic and the four numbers after it take 20 bytes, which is the 20 added to the total
  // length. That total is true whatever `claimed` says, so only the chunk's own length can lie.
  // The nested case claims 200020, slightly less than its text, but all the opening brackets still
  // lie inside the chunk.
  std::string out = "glTF";
  // Copies the number in the machine's own byte order. GLB is little-endian, so this relies on a
  // little-endian host.
  auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  u32(2);
  u32(static_cast<std::uint32_t>(20 + json.size()));
  u32(claimed);
  u32(0x4E4F534A);
  return out + json;
}

// One damaged file and the error it must give. `name` also becomes the test's name, so it may hold
// only letters, digits and underscores, and the ending "2To62" has a meaning: those cases are
// skipped where size_t is 32 bits.
struct Case {
  const char* name;
  std::string file;      // under m/
  std::string contents;  // the file's bytes
  std::string expected;  // the start of the error, after "m/FILE: "
  // Sets up what plain bytes cannot express, such as links and FIFOs. It runs after the file is
  // written and may replace it. Being a plain function pointer, it accepts only lambdas without
  // captures, hence the two folders as arguments.
  void (*prepare)(const fs::path& root, const fs::path& outside) = nullptr;
};

// Gives each test an empty content folder and, beside it, a folder that content must not reach.
// The process id in both names keeps test processes running at the same time apart.
// BufferAboveTheContentFolder spells out the outside folder's name in its URI, so the two must
// change together.
class HostileGltf : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    registerGfxTypes();
    // Many cases load the same path, m/a.gltf, so nothing cached for one may answer for the next.
    Assets::clearCache();
    root_ = fs::temp_directory_path() / ("ore-hostile-gltf-" + std::to_string(::getpid()));
    outside_ = fs::path(root_.string() + "-outside");
    fs::create_directories(root_ / "m");
    fs::create_directories(outside_);
    // Exactly the 42 bytes that the cases pointing here declare, so the size gives no reason to
    // refuse the file and only its place is left.
    std::ofstream(outside_ / "x.bin", std::ios::binary) << std::string(42, '\0');
    e.setContentRoot((root_ / "").string());
  }
  void TearDown() override {
    Assets::clearCache();
    // With an error code remove_all does not throw, so a failed cleanup cannot fail the test. It
    // removes links without following them, so clearing the root leaves the outside folder to its
    // own call.
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::remove_all(outside_, ec);
  }

  Engine e;
  fs::path root_, outside_;
};

TEST_P(HostileGltf, IsOneErrorNamingTheFile) {
  const Case& c = GetParam();
#ifdef __EMSCRIPTEN__
  if (c.prepare) GTEST_SKIP() << "the page's file system has no FIFOs and links of its own";
#endif
  // The glTF reader keeps counts in size_t: on a 32-bit build a count of 2^62 is cut to its
  // low bits while it is parsed, before any check of ours can see it.
  if (sizeof(size_t) < 8 && std::string_view(c.name).ends_with("2To62"))
    GTEST_SKIP() << "a 32-bit size_t cannot hold the count";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // `prepare` and the load.
  std::ofstream(root_ / "m" / c.file, std::ios::binary) << c.contents;
  if (c.prepare) c.prepare(root_, outside_);
  std::string error;
  EXPECT_EQ(Assets::load<Mesh>("@m/" + c.file, error), nullptr);
  const std::string prefix = "m/" + c.file + ": ";
  // rfind from position 0 can match only at the very start. A mismatch has to end the test here,
  // because substr below throws when the error is shorter than the prefix.
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  // Only as many characters as expected are compared, so a message may go on with details.
  EXPECT_EQ(error.substr(prefix.size(), c.expected.size()), c.expected) << error;
}

const std::string kUnread = "cannot read the glTF file";

// The huge numbers are picked to wrap in 64 bits. An offset of 2^64 - 16 plus 36 bytes comes to
// 20, and offset 8 plus length 2^64 - 4 comes to 4, both seemingly inside 42 bytes. 2^62 vertices
// of 12 bytes come to 0. A check that adds or multiplies first would let these through.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileGltf,
    ::testing::Values(
        Case{"ViewOffsetNear2To64", "a.gltf",
             with(&Gltf::views, R"([{ "buffer": 0, "byteOffset": 18446744073709551600, "byteLength": 36 },
                                     { "buffer": 0, "byteOffset": 36, "byteLength": 6 }])")
                 .text(),
             "accessor reaches past its buffer"},
        Case{"ViewLengthWrapsTheBuffer", "a.gltf",
             with(&Gltf::views, R"([{ "buffer": 0, "byteOffset": 8, "byteLength": 18446744073709551612 },
                                     { "buffer": 0, "byteOffset": 36, "byteLength": 6 }])")
                 .text(),
             "accessor reaches past its buffer"},
        Case{
            "AccessorCountOf2To62", "a.gltf",
            with(&Gltf::accessors,
                 R"([{ "bufferView": 0, "componentType": 5126, "count": 4611686018427387904, "type": "VEC3" },
                                         { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" }])")
                .text(),
            "accessor reaches past its buffer"},
        Case{
            "IndexCountOf2To62", "a.gltf",
            with(&Gltf::accessors, R"([{ "bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3" },
                                         { "bufferView": 1, "componentType": 5123, "count": 4611686018427387904, "type": "SCALAR" }])")
                .text(),
            "accessor reaches past its buffer"},
        Case{
            "AccessorOffsetPastItsView", "a.gltf",
            with(
                &Gltf::accessors,
                R"([{ "bufferView": 0, "byteOffset": 18446744073709551612, "componentType": 5126, "count": 3, "type": "VEC3" },
                                         { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" }])")
                .text(),
            "accessor reaches past its buffer"},
        Case{"ColorNamesNoAccessor", "a.gltf",
             with(&Gltf::primitive, R"({ "attributes": { "POSITION": 0, "COLOR_0": 7 }, "indices": 1 })")
                 .text(),
             "COLOR_0 names no accessor"},
        Case{"IndicesNameNoAccessor", "a.gltf",
             with(&Gltf::primitive, R"({ "attributes": { "POSITION": 0 }, "indices": 9 })").text(), kUnread},
        Case{"ExtrasNestedAMillionDeep", "a.gltf", with(&Gltf::extras, nested(1000000)).text(),
             "/: nested deeper than 200 levels"},
        Case{"BinaryExtrasNestedDeep", "a.glb", glb(with(&Gltf::extras, nested(100000)).text(), 200020),
             "/: nested deeper than 200 levels"},
        Case{"BinaryChunkPastTheEnd", "a.glb", glb(Gltf().text(), 0x7fffffff),
             "the JSON chunk reaches past the end of the file"},
        Case{"OneMeshPlacedAThousandTimes", "a.gltf", placedOften(1000).text(),
             "the placed meshes hold more than 1048576 vertices"},
        Case{"NodesThatDoubleTwentyTimes", "a.gltf", doubling(20).text(), "bad node hierarchy"},
        Case{"BufferAboveTheContentFolder", "a.gltf",
             with(&Gltf::buffers, R"([{ "byteLength": 42, "uri": "../../ore-hostile-gltf-)" +
                                      std::to_string(::getpid()) + R"(-outside/x.bin" }])")
                 .text(),
             kUnread},
        Case{"BufferThroughALinkOutside", "a.gltf",
             with(&Gltf::buffers, R"([{ "byteLength": 42, "uri": "x.bin" }])").text(), kUnread,
             [](const fs::path& root, const fs::path& outside) {
               fs::create_symlink(outside / "x.bin", root / "m/x.bin");
             }},
        Case{"BufferInALinkedFolder", "a.gltf",
             with(&Gltf::buffers, R"([{ "byteLength": 42, "uri": "out/x.bin" }])").text(), kUnread,
             [](const fs::path& root, const fs::path& outside) {
               // Here the folder is the link and x.bin itself is a regular file, so looking at the
               // last path component alone would not notice it.
               fs::create_directory_symlink(outside, root / "m/out");
             }},
        Case{"BufferIsAFifo", "a.gltf",
             with(&Gltf::buffers, R"([{ "byteLength": 42, "uri": "f.bin" }])").text(), kUnread,
             [](const fs::path& root, const fs::path&) {
               // Opening a FIFO for reading normally waits for a writer, and none ever comes: a
               // reader that simply opened it would hang the test.
               ASSERT_EQ(::mkfifo((root / "m/f.bin").c_str(), 0600), 0);
             }},
        Case{"BufferIsASixGigabyteSparseFile", "a.gltf",
             with(&Gltf::buffers, R"([{ "byteLength": 6442450944, "uri": "big.bin" }])").text(), kUnread,
             [](const fs::path& root, const fs::path&) {
               std::ofstream(root / "m/big.bin").close();
               // 6 * 2^30 is the 6442450944 the buffer declares, so the sizes agree. The shift
               // needs the wide type, as the result does not fit an int. The file is grown without
               // writing data, so it needs hardly any disk space where sparse files are supported.
               fs::resize_file(root / "m/big.bin", std::uintmax_t(6) << 30);
             }},
        Case{"FileIsAFifo", "fifo.gltf", "", "not a regular file",
             [](const fs::path& root, const fs::path&) {
               // The test has already written an empty regular file under this name, and mkfifo
               // fails when the name exists.
               fs::remove(root / "m/fifo.gltf");
               ASSERT_EQ(::mkfifo((root / "m/fifo.gltf").c_str(), 0600), 0);
             }},
        Case{"FileThroughALinkOutside", "l.gltf", "", "content paths stay inside the content folder",
             [](const fs::path& root, const fs::path& outside) {
               // The target is the sound triangle, so it is refused for where it lies and not for
               // what it holds.
               std::ofstream(outside / "real.gltf") << Gltf().text();
               fs::remove(root / "m/l.gltf");
               fs::create_symlink(outside / "real.gltf", root / "m/l.gltf");
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The sound triangle the hostile cases are made from loads, so each case fails for its own fault.
TEST_F(HostileGltf, TheBaseFileLoads) {
  std::ofstream(root_ / "m/ok.gltf") << Gltf().text();
  std::string error;
  auto mesh = Assets::load<Mesh>("@m/ok.gltf", error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->triangleCount(), 1u);
  std::ofstream(root_ / "m/few.gltf") << placedOften(3).text();
  mesh = Assets::load<Mesh>("@m/few.gltf", error);
  ASSERT_TRUE(mesh) << error;
  // 3 placements of 3000 vertices: each placement adds its own copy of the vertices, which is why
  // the loader has to limit their total.
  EXPECT_EQ(mesh->vertexCount(), 9000u);
}

}  // namespace
}  // namespace engine::gfx
