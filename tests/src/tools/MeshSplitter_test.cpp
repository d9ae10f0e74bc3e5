// The mesh splitter: every side combination of a triangle's corners, the colours of cut
// points, corners on the plane, and input outside its contract.
#include "src/tools/MeshSplitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vec3;
using game::MeshSplitter;
using game::SplitPlane;

Mesh triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  Mesh m;
  m.positions = {a, b, c};
  m.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 0)};
  m.indices = {0, 1, 2};
  return m;
}

const SplitPlane kGround{{0, 1, 0}, 0};

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

void expectNear(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

TEST(MeshSplitter, EveryCornerSideCaseGivesTheListedTrianglesAndColours) {
  // Corners at y = +1 (kept) or -1 (cut), x = 0, 2, 4 for A, B, C: every cut point lies
  // halfway along its edge, so its colour is the mean of the two corner colours.
  const Color cA(1, 0, 0, 1), cB(0, 1, 0, 1), cC(0, 0, 1, 0);
  auto mid = [](const Color& a, const Color& b) {
    return Color((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2);
  };
  const Vec3 AB(1, 0, 0), BC(3, 0, 0), CA(2, 0, 0);
  struct Case {
    bool a, b, c;
    std::vector<Vec3> corners;  // of the output triangles, in order (y of kept corners filled below)
    std::vector<Color> colors;
  };
  const Vec3 A(0, 1, 0), B(2, 1, 0), C(4, 1, 0);
  const Case cases[] = {
      {true, true, true, {A, B, C}, {cA, cB, cC}},
      {false, false, false, {}, {}},
      {true, true, false, {A, B, BC, A, BC, CA}, {cA, cB, mid(cB, cC), cA, mid(cB, cC), mid(cC, cA)}},
      {false, false, true, {BC, C, CA}, {mid(cB, cC), cC, mid(cC, cA)}},
      {true, false, false, {A, AB, CA}, {cA, mid(cA, cB), mid(cA, cC)}},
      {false, true, true, {AB, B, C, AB, C, CA}, {mid(cA, cB), cB, cC, mid(cA, cB), cC, mid(cA, cC)}},
      {true, false, true, {A, AB, C, AB, BC, C}, {cA, mid(cA, cB), cC, mid(cA, cB), mid(cB, cC), cC}},
      {false, true, false, {AB, B, BC}, {mid(cA, cB), cB, mid(cB, cC)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << c.b << c.c);
    const auto y = [](bool kept) { return kept ? 1.0f : -1.0f; };
    Mesh m = triangle({0, y(c.a), 0}, {2, y(c.b), 0}, {4, y(c.c), 0});
    std::string error;
    const auto out = MeshSplitter::Split(m, kGround, error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->positions.size(), c.corners.size());
    ASSERT_EQ(out->colors.size(), c.colors.size());
    EXPECT_TRUE(out->normals.empty());
    for (size_t i = 0; i < c.corners.size(); ++i) {
      expectNear(out->positions[i], c.corners[i]);
      expectNear(out->colors[i], c.colors[i]);
      EXPECT_EQ(out->indices[i], i);
    }
  }
}

TEST(MeshSplitter, CutColourFollowsTheDistanceFromTheFirstCorner) {
  // A kept at y = 3, B cut at y = -1: the plane is three quarters of the way from A to B.
  Mesh m = triangle({0, 3, 0}, {0, -1, 0}, {4, -1, 0});
  std::string error;
  const auto out = MeshSplitter::Split(m, kGround, error);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->positions.size(), 3u);
  expectNear(out->positions[1], {0, 0, 0});
  expectNear(out->colors[1], Color(0.25f, 0.75f, 0, 1));
  expectNear(out->positions[2], {3, 0, 0});
  expectNear(out->colors[2], Color(0.25f, 0, 0.75f, 0.25f));
}

TEST(MeshSplitter, ACornerOnThePlaneIsCutAwayWithoutChangingTheShape) {
  // C on the plane counts as cut: two triangles, the second of zero area.
  Mesh m = triangle({0, 1, 0}, {2, 1, 0}, {1, 0, 0});
  std::string error;
  const auto out = MeshSplitter::Split(m, kGround, error);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->positions.size(), 6u);
  expectNear(out->positions[2], {1, 0, 0});
  expectNear(out->positions[4], {1, 0, 0});
  expectNear(out->positions[5], {1, 0, 0});
  const Vec3 e1 = out->positions[4] - out->positions[3], e2 = out->positions[5] - out->positions[3];
  EXPECT_NEAR(glm::length(glm::cross(e1, e2)), 0, 1e-6f);
  // A whole mesh above the plane comes back re-indexed; an empty one comes back empty.
  Mesh two = triangle({0, 1, 0}, {1, 2, 0}, {2, 1, 0});
  const Mesh again = triangle({5, 1, 0}, {6, 2, 0}, {7, 1, 0});
  two.positions.insert(two.positions.end(), again.positions.begin(), again.positions.end());
  two.colors.insert(two.colors.end(), again.colors.begin(), again.colors.end());
  two.indices = {0, 1, 2, 3, 4, 5};
  const auto kept = MeshSplitter::Split(two, kGround, error);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->positions, two.positions);
  EXPECT_EQ(kept->colors, two.colors);
  EXPECT_EQ(kept->indices, two.indices);
  const auto none = MeshSplitter::Split(Mesh(), kGround, error);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->positions.empty());
}

TEST(MeshSplitter, RefusesInputOutsideItsContract) {
  struct Case {
    const char* what;
    std::function<void(Mesh&)> edit;
    const char* cause;
  };
  const Case cases[] = {
      {"shared vertices", [](Mesh& m) { m.indices = {0, 1, 2, 2, 1, 0}; }, "separated-triangle"},
      {"indices out of order",
       [](Mesh& m) {
         m.indices = {0, 2, 1};
       },
       "separated-triangle"},
      {"fewer colours than vertices", [](Mesh& m) { m.colors.pop_back(); }, "fewer colours"},
      {"no colours", [](Mesh& m) { m.colors.clear(); }, "fewer colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh m = triangle({0, 1, 0}, {1, 1, 0}, {0, -1, 0});
    c.edit(m);
    std::string error;
    EXPECT_EQ(MeshSplitter::Split(m, kGround, error), nullptr);
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
  }
}

}  // namespace
