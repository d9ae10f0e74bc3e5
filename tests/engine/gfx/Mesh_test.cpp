/*
 * Checks the geometry of the built-in primitives and the mesh operations built on it. Winding is
 * tested through the cross product of two triangle edges, whose direction tells which side is the
 * front. The combining test then uses primitives as parts and looks at vertex order, colours and
 * winding in the result, while the last tests cover validation messages and the identity of
 * copies.
 */
#include "engine/core/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/Primitives.h"

namespace engine::gfx {
namespace {

// Every triangle of a closed primitive faces away from its centre: clockwise front faces
// with the face normal (b - a) x (c - a) pointing outward.
TEST(Primitives, TrianglesFaceOutwardAndNormalsAreUnit) {
  // Only closed shapes are listed. The flat ones lie in a plane through the origin, where the
  // product below would be 0 for every triangle; they have their own test.
  for (const char* name : {"cube", "sphere", "cylinder", "capsule"}) {
    SCOPED_TRACE(name);
    auto m = makePrimitive(name);
    ASSERT_TRUE(m);
    std::string why;
    EXPECT_TRUE(m->validate(why)) << why;
    EXPECT_EQ(m->normals.size(), m->positions.size());
    EXPECT_EQ(m->uv0.size(), m->positions.size());
    for (size_t t = 0; t < m->indices.size(); t += 3) {
      const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                 c = m->positions[m->indices[t + 2]];
      const Vec3 face = glm::cross(b - a, c - a);
      // The mean of the corners points from the origin to the triangle, which serves as "outward"
      // because these shapes are convex and centred on the origin. Swapping two corners would turn
      // the sign.
      ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << t / 3;
    }
    for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4);
  }
}

TEST(Primitives, SizesFollowTheConventions) {
  struct Case {
    const char* name;
    Vec3 min, max;
  } cases[] = {
      {"cube", Vec3(-0.5f), Vec3(0.5f)},
      {"sphere", Vec3(-0.5f), Vec3(0.5f)},
      {"plane", {-5, 0, -5}, {5, 0, 5}},
      {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bounds b = makePrimitive(c.name)->bounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.min[i], c.min[i], 1e-4);
      EXPECT_NEAR(b.max[i], c.max[i], 1e-4);
    }
  }
  // An unknown name gives a null pointer, so callers must check before use.
  EXPECT_FALSE(makePrimitive("torus"));
}

TEST(Primitives, FlatOnesFaceTheirSide) {
  // The plane faces up, the quad faces a camera looking along +Z.
  for (auto [name, normal] : {std::pair{"plane", Vec3(0, 1, 0)}, std::pair{"quad", Vec3(0, 0, -1)}}) {
    auto m = makePrimitive(name);
    for (size_t t = 0; t < m->indices.size(); t += 3) {
      const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                 c = m->positions[m->indices[t + 2]];
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0) << name;
    }
  }
}

TEST(Mesh, CombineTransformsPartsAndKeepsMirroredPartsFrontFacing) {
  auto quad = makePrimitive("quad");
  quad->colors.assign(quad->positions.size(), Color{1, 0, 0, 1});
  auto cube = makePrimitive("cube");  // no colours: white in the result
  const Mat4 moved = glm::translate(Mat4(1), Vec3(10, 0, 0));
  // A negative scale on one axis turns clockwise triangles into counter-clockwise ones, so combine
  // has to reverse their index order to keep the front in front.
  const Mat4 mirrored = glm::scale(Mat4(1), Vec3(-1, 1, 1));
  const CombineInstance parts[] = {{quad.get(), moved}, {cube.get(), Mat4(1)}, {quad.get(), mirrored}};
  auto m = Mesh::combine(parts);
  // Vertices are appended part by part and not merged, so the sizes add up and a part's first
  // vertex lies after those of the parts before it.
  ASSERT_EQ(m->positions.size(), quad->positions.size() * 2 + cube->positions.size());
  ASSERT_EQ(m->indices.size(), quad->indices.size() * 2 + cube->indices.size());
  EXPECT_EQ(m->colors.size(), m->positions.size());
  // The quad's first corner has x = -0.5, and the shift by 10 puts it at 9.5.
  EXPECT_NEAR(m->positions[0].x, 9.5f, 1e-5);
  EXPECT_EQ(m->colors[0], (Color{1, 0, 0, 1}));
  // The first vertex of the cube. One coloured part is enough to give the whole mesh colours, and
  // parts without any get the default.
  EXPECT_EQ(m->colors[quad->positions.size()], Color{});
  std::string why;
  EXPECT_TRUE(m->validate(why)) << why;
  // Every quad triangle still faces -Z, the mirrored copy included.
  const size_t mirroredStart = quad->indices.size() + cube->indices.size();
  for (size_t t = mirroredStart; t < m->indices.size(); t += 3) {
    const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
               c = m->positions[m->indices[t + 2]];
    EXPECT_LT(glm::cross(b - a, c - a).z, 0);
  }
}

TEST(Mesh, ValidateNamesTheFault) {
  Mesh m;
  m.positions = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  // Three positions allow indices 0 to 2, so the 3 at place 2 is out of range. The message gives
  // both the place and the value.
  m.indices = {0, 1, 3};
  std::string why;
  EXPECT_FALSE(m.validate(why));
  EXPECT_NE(why.find("index 2 is 3"), std::string::npos) << why;
  m.indices = {0, 1, 2};
  // The indices are sound now, so the fault left is one colour for three positions.
  m.colors = {Color{}};
  EXPECT_FALSE(m.validate(why));
  EXPECT_NE(why.find("colors"), std::string::npos) << why;
}

TEST(Mesh, CopiesHaveTheirOwnIdentity) {
  auto a = makePrimitive("cube");
  Mesh b = *a;
  EXPECT_NE(a->uid(), b.uid());
  EXPECT_EQ(a->positions, b.positions);
}

}  // namespace
}  // namespace engine::gfx
