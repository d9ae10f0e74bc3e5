// The pack reader against packs written by another implementation of the format (with
// their sidecars), against this project's writer, and against broken and hostile input.
#include "src/tools/RockPackFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using game::ReadRockPack;
using game::RockPackContents;
using game::RockPackError;
using game::sColor;
using game::sMesh;
using game::sVector3;
using game::WriteRockPack;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string fixture(const std::string& name) { return std::string(ORE_TEST_DIR) + "/fixtures/nrbf/" + name; }

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty vector,
// which the reader refuses.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Copies the four bytes instead of converting the value, so 0.0 and -0.0 give different results.
std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Unsigned addition wraps modulo 2^32, which is how the sidecars' 32-bit sums are compared. The
// sum doesn't depend on order, so the first and last vertices are checked separately.
std::uint32_t bitsSum(const std::vector<sVector3>& v) {
  std::uint32_t s = 0;
  for (const sVector3& e : v) s += bits(e.x) + bits(e.y) + bits(e.z);
  return s;
}

std::uint32_t bitsSum(const std::vector<sColor>& v) {
  std::uint32_t s = 0;
  for (const sColor& e : v) s += bits(e.r) + bits(e.g) + bits(e.b) + bits(e.a);
  return s;
}

// Reads with fresh contents and a fresh error on each call. Either output pointer may be null, and
// both are filled on refusal as well.
bool accepts(const Bytes& b, RockPackContents* out = nullptr, RockPackError* err = nullptr) {
  RockPackContents c;
  RockPackError e;
  const bool ok = ReadRockPack(b, c, e);
  if (out) *out = std::move(c);
  if (err) *err = e;
  return ok;
}

class OtherWriterPacks : public ::testing::TestWithParam<const char*> {};

// Compares counts, sums and bit patterns with the JSON beside each pack, so the reader is held to
// figures that did not come from this project's writer.
TEST_P(OtherWriterPacks, MatchTheirSidecars) {
  const std::string name = GetParam();
  const nlohmann::json side = nlohmann::json::parse(std::ifstream(fixture(name + ".json")));
  RockPackContents pack;
  RockPackError error;
  ASSERT_TRUE(ReadRockPack(readFile(fixture(name + ".bytes")), pack, error))
      << error.cause << " at " << error.offset;
  EXPECT_EQ(pack.listCapacity, side["listCapacity"].get<int>());
  ASSERT_EQ(pack.meshes.size(), side["meshCount"].get<size_t>());
  for (size_t i = 0; i < pack.meshes.size(); ++i) {
    SCOPED_TRACE("mesh " + std::to_string(i));
    const auto& m = side["meshes"][i];
    const sMesh& mesh = pack.meshes[i];
    const game::RockMeshSummary s = game::Summarize(mesh);
    EXPECT_EQ(s.vertexCount, m["vertexCount"].get<size_t>());
    EXPECT_EQ(s.triangleIndexCount, m["triangleIndexCount"].get<size_t>());
    EXPECT_EQ(s.colorCount, m["colorCount"].get<size_t>());
    EXPECT_EQ(s.normalCount, m["normalCount"].get<size_t>());
    // The doubles are compared exactly: adding the same floats in another order could round
    // differently and fail here.
    EXPECT_EQ(s.vertexSum, m["vertexSum"].get<double>());
    EXPECT_EQ(s.colorSum, m["colorSum"].get<double>());
    EXPECT_EQ(s.normalSum, m["normalSum"].get<double>());
    EXPECT_EQ(s.triangleIndexSum, m["triangleIndexSum"].get<std::int64_t>());
    EXPECT_EQ(bitsSum(mesh.vertices), m["vertexBitsSum32"].get<std::uint32_t>());
    EXPECT_EQ(bitsSum(mesh.colors), m["colorBitsSum32"].get<std::uint32_t>());
    EXPECT_EQ(bitsSum(mesh.normals), m["normalBitsSum32"].get<std::uint32_t>());
    const std::string first = m["firstVertexBits"][0];
    // The sidecar stores the bits as hexadecimal text, hence base 16.
    EXPECT_EQ(bits(s.firstVertex->x), std::stoul(first, nullptr, 16));
    EXPECT_EQ(mesh.vertices.back().z, m["lastVertex"][2].get<float>());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OtherWriterPacks, ::testing::Values("one", "three", "nocolor"));

TEST(RockPackReader, RefusesTheOtherWritersBrokenPacksAndEveryPrefix) {
  for (const char* name : {"truncated", "wrongroot"}) {
    RockPackError e;
    EXPECT_FALSE(accepts(readFile(fixture(std::string(name) + ".bytes")), nullptr, &e)) << name;
    EXPECT_FALSE(e.cause.empty()) << name;
  }
  const Bytes one = readFile(fixture("one.bytes"));
  ASSERT_TRUE(accepts(one));
  // Cuts the pack at each length from 0 to one byte short. The last of these loses just the end
  // marker, so the reader can't accept a pack merely because its meshes were complete.
  for (size_t n = 0; n < one.size(); ++n)
    ASSERT_FALSE(accepts(Bytes(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  Bytes extra = one;
  // A single byte after the end marker must be refused too.
  extra.push_back(0);
  EXPECT_FALSE(accepts(extra));
}

TEST(RockPackReader, WrongRootIsRefusedOnItsMemberTypes) {
  RockPackError e;
  ASSERT_FALSE(accepts(readFile(fixture("wrongroot.bytes")), nullptr, &e));
  // The cause has to name the member, which shows that the refusal comes from the root's members
  // and not from a later failure.
  EXPECT_NE(e.cause.find("_items"), std::string::npos) << e.cause;
}

// Builds four faces with three corners of their own, so 12 vertices and the indices 0 to 11 in
// order. The shift moves the shape along x and -z and also enters the normals, so different shifts
// give different data.
sMesh tetra(float shift) {
  sMesh m;
  const sVector3 corners[4] = {
      {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}};
  const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
  for (auto& f : faces)
    for (int c : f) {
      m.vertices.push_back({corners[c].x + shift, corners[c].y, corners[c].z - shift});
      // The index list grows in step with the vertices, so its size before the push is the index
      // of the vertex just added.
      m.triangles.push_back(static_cast<int>(m.triangles.size()));
      m.colors.push_back({0.1f * static_cast<float>(c), 0.3f, 1.0f / 3.0f, 1});
      m.normals.push_back({0.57735026f, -0.57735026f, shift});
    }
  return m;
}

// Compares arrays byte by byte, which is stricter than float equality. The sizes come first: a
// mismatch leaves this helper before memcmp could read past the shorter array.
void expectSame(const sMesh& a, const sMesh& b) {
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  ASSERT_EQ(a.colors.size(), b.colors.size());
  ASSERT_EQ(a.normals.size(), b.normals.size());
  EXPECT_EQ(a.triangles, b.triangles);
  auto same = [](const auto& x, const auto& y) {
    // Empty arrays are settled before memcmp, since data() may be null for them.
    return x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
  };
  EXPECT_TRUE(same(a.vertices, b.vertices));
  EXPECT_TRUE(same(a.colors, b.colors));
  EXPECT_TRUE(same(a.normals, b.normals));
}

TEST(RockPackWriter, RoundTripsBitExactWithWhatWritersEmit) {
  // The shift of -1e-30 is too small to change 0.5, so b stands at the unshifted corners and
  // differs from a in its vertices.
  sMesh a = tetra(0.25f), b = tetra(-1e-30f);
  b.normals = a.normals;  // equal arrays, shared when asked
  b.colors.clear();
  // Negative zero, the smallest positive float and the largest finite one: values that any
  // rounding or conversion on the way would lose.
  a.vertices[3] = {-0.0f, 1e-45f, 3.4028235e38f};
  struct Case {
    const char* what;
    std::vector<const sMesh*> list;
    game::RockPackWriteOptions options;
    std::vector<const sMesh*> expected;
  };
  game::RockPackWriteOptions sparse, longName, shared;
  // Two meshes leave 300 - 2 = 298 empty slots, more than a one-byte count can hold.
  sparse.capacity = 300;  // a run of 298 nulls: the four-byte run record
  // The name has 150 + 17 = 167 characters. A length byte carries seven bits, so anything above
  // 127 needs a second one.
  longName.libraryName = std::string(150, 'L') + ", Version=0.0.0.0";  // names with two-byte lengths
  shared.shareEqualArrays = true;
  const Case cases[] = {
      {"two meshes", {&a, &b}, {}, {&a, &b}},
      {"a run of 298 nulls", {&a, &b}, sparse, {&a, &b}},
      {"a long library name", {&a}, longName, {&a}},
      {"the same mesh twice and a shared array", {&a, &b, &a}, shared, {&a, &b, &a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = WriteRockPack(std::span<const sMesh* const>(c.list), c.options);
    RockPackContents pack;
    RockPackError e;
    ASSERT_TRUE(ReadRockPack(bytes, pack, e)) << e.cause << " at " << e.offset;
    ASSERT_EQ(pack.meshes.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) expectSame(pack.meshes[i], *c.expected[i]);
  }
  const std::vector<const sMesh*> twice{&a, &a};
  // With the default options too, a mesh listed twice must cost clearly less than two packs of it,
  // here by more than 500 bytes.
  EXPECT_LT(WriteRockPack(std::span<const sMesh* const>(twice)).size(), 2 * WriteRockPack({a}).size() - 500);
}

TEST(RockPackWriter, WritesTheOtherWritersBytesForTheSameMesh) {
  // one.bytes holds one tetrahedron in a list of capacity 4 from a library "RockPack".
  const Bytes theirs = readFile(fixture("one.bytes"));
  RockPackContents pack;
  RockPackError e;
  ASSERT_TRUE(ReadRockPack(theirs, pack, e));
  game::RockPackWriteOptions o;
  // The library name is stored as text in the pack, so it must match to the character. The
  // capacity is left alone: the writer has to arrive at 4 for one mesh by itself.
  o.libraryName = "RockPack, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  EXPECT_EQ(WriteRockPack(pack.meshes, o), theirs);
}

// Hostile and malformed input, each as a small edit of a valid pack.
Bytes valid() { return WriteRockPack({tetra(0)}); }

// Gives the start of the first match at or after from, or b.size() when there is none, so a result
// may only be used as an index if the pattern is present. The patterns here are mostly a record's
// type byte followed by its id as four little-endian bytes.
size_t find(const Bytes& b, std::initializer_list<std::uint8_t> pattern, size_t from = 0) {
  auto it =
      std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), pattern.begin(), pattern.end());
  return static_cast<size_t>(it - b.begin());
}

// Overwrites four bytes in place in the host's byte order, so the pack keeps its length. The
// caller must keep at + 4 within the pack.
void putI32(Bytes& b, size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); }

TEST(RockPackReader, RefusesMalformedAndHostileInput) {
  const Bytes good = valid();
  ASSERT_TRUE(accepts(good));
  const size_t items = find(good, {0x07, 0x03, 0, 0, 0});            // BinaryArray id 3: the list's items
  // The search starts at the items array, so that the same bytes earlier in the pack can't be
  // taken for its first entry.
  const size_t firstRef = find(good, {0x09, 0x04, 0, 0, 0}, items);  // items[0] -> mesh 4
  // A reference takes five bytes, its type and a four-byte id. After it comes a run of three nulls
  // that fills the capacity of 4.
  const size_t nullRun = firstRef + 5;                               // 0d 03
  const size_t triangles = find(good, {0x0f, 0x06, 0, 0, 0});
  // The five bytes skipped are the reference to the items array; the size follows it directly.
  const size_t size = find(good, {0x09, 0x03, 0, 0, 0}) + 5;  // the list's _size
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;
    const char* cause;
  };
  // The offsets follow the record layout. In the triangles array the length sits at +5 and the
  // first index at +10; in the items array the length is at +10, after type, id, array kind and
  // rank. The wrong values lie just past a limit where there is one: size 5 for capacity 4, index
  // 12 for vertices 0 to 11, and a run of 4 nulls after one reference, which makes five entries in
  // four slots.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "empty"},
      {"no header", [](Bytes& b) { b[0] = 0xfe; }, "header"},
      {"no end marker", [](Bytes& b) { b.pop_back(); }, "end marker"},
      {"another record kind", [&](Bytes& b) { b[triangles] = 0x10; }, "record type 16"},
      {"a root id that names nothing", [](Bytes& b) { putI32(b, 1, 77); }, "root id 77"},
      {"a list of size 0", [&](Bytes& b) { putI32(b, size, 0); }, "no meshes"},
      {"a size beyond the capacity", [&](Bytes& b) { putI32(b, size, 5); }, "capacity"},
      {"a negative size", [&](Bytes& b) { putI32(b, size, -1); }, "capacity"},
      {"a reference that points nowhere", [&](Bytes& b) { putI32(b, firstRef + 1, 999); }, "never defined"},
      {"a cycle: the list holds itself", [&](Bytes& b) { putI32(b, firstRef + 1, 1); }, "not a mesh"},
      {"the items array as a mesh member",
       [&](Bytes& b) {
         // Searching from the null run finds the mesh's own reference to its vertices, array 5.
         // Pointing it at array 3 gives an id that exists but holds mesh references instead of
         // vectors.
         const size_t vertsRef = find(b, {0x09, 0x05, 0, 0, 0}, nullRun);
         putI32(b, vertsRef + 1, 3);
       },
       "wrong kind"},
      {"a null run past the array's end", [&](Bytes& b) { b[nullRun + 1] = 4; }, "past the array's end"},
      {"a huge declared array with few bytes", [&](Bytes& b) { putI32(b, items + 10, 0x7fffffff); }, ""},
      {"a huge primitive array", [&](Bytes& b) { putI32(b, triangles + 5, 0x3fffffff); }, "ends early"},
      {"an index outside the vertices", [&](Bytes& b) { putI32(b, triangles + 10, 12); }, "outside"},
      {"an extra member name",
       [&](Bytes& b) {
         const size_t at = find(b, {0x08, 'v', 'e', 'r', 't'});
         // Changes one letter's case and no length, so the records still parse and only the name
         // comparison can refuse it.
         b[at + 1] = 'V';
       },
       "members"},
      {"a string length that never ends",
       [](Bytes& b) {
         // The header takes 17 bytes and the library record's type and id another 5, so byte 0x16
         // is the first of the name's length. Five bytes of 0xff follow one another, each
         // announcing a further byte, although a 32-bit length fits in five.
         b.resize(0x17);
         b[0x16] = 0xff;
         b.insert(b.end(), {0xff, 0xff, 0xff, 0xff, 0x0f});
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each edit works on its own copy, so the offsets found in the good pack hold for each case.
    Bytes b = good;
    c.edit(b);
    RockPackError e;
    EXPECT_FALSE(accepts(b, nullptr, &e));
    EXPECT_NE(e.cause.find(c.cause), std::string::npos) << e.cause;
  }
}

TEST(RockPackReader, AHugeSizeOverALongNullRunReservesNothing) {
  game::RockPackWriteOptions o;
  o.capacity = 0x40000000;  // the unused slots are one four-byte null run
  Bytes b = WriteRockPack({tetra(0)}, o);
  const size_t size = find(b, {0x09, 0x03, 0, 0, 0}) + 5;
  // The size stays below the capacity of 0x40000000 and so passes that check. Reserving room for
  // it would ask for over a billion entries; the reader must instead fail at entry 1, the first
  // null.
  putI32(b, size, 0x3fffffff);
  RockPackError e;
  EXPECT_FALSE(accepts(b, nullptr, &e));
  EXPECT_NE(e.cause.find("list entry 1 is null"), std::string::npos) << e.cause;
}

// The reader gives each list entry a mesh of its own, so shared references multiply: 2000 entries
// of 3000 vertices are 6 million vertices, 72 MB before the indices, from a pack that stores the
// mesh once. The reader has to stop on the expanded size, since the size of the input gives no
// hint.
TEST(RockPackReader, SharedReferencesCannotBlowUpTheOutput) {
  // One mesh referenced from every slot of a long list: small on disk, huge expanded.
  sMesh big;
  for (int i = 0; i < 3000; ++i) {
    big.vertices.push_back({static_cast<float>(i), 0, 0});
    big.triangles.push_back(i);
  }
  const std::vector<const sMesh*> many(2000, &big);
  const Bytes b = WriteRockPack(std::span<const sMesh* const>(many));
  RockPackError e;
  EXPECT_FALSE(accepts(b, nullptr, &e));
  EXPECT_NE(e.cause.find("shared references"), std::string::npos) << e.cause;
}

}  // namespace
