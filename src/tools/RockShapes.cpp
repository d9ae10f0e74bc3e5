/*
 * Builds each rock from a unit icosahedron, sometimes subdivided once, whose points are moved in
 * or out, cut by planes and squashed, then written as separate triangles. Each rock draws from one
 * Draws object of its own, so a draw added, removed or moved changes the values drawn after it in
 * that rock.
 */
#include "src/tools/RockShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace game {

namespace {

using engine::Vec3;

// A small generator of its own (splitmix64), so that building a pack changes nothing else.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  // The top 24 bits of the mixed state fit a float exactly and make a fraction from 0 to just
  // below 1. With lo 2 and hi 5, a fraction of 0.5 gives 3.5.
  float next(float lo, float hi) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
  }

 private:
  std::uint64_t state_;
};

struct Shape {
  std::vector<Vec3> points;
  std::vector<std::array<std::uint32_t, 3>> faces;
};

Shape icosahedron() {
  const float t = (1.0f + std::sqrt(5.0f)) / 2;
  Shape s;
  s.points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  // On the unit sphere, the r chosen in rock() is a point's distance from the centre before
  // stretching.
  for (Vec3& p : s.points) p = glm::normalize(p);
  s.faces = {{0, 5, 11},  {0, 1, 5},  {0, 7, 1},  {0, 10, 7}, {0, 11, 10}, {1, 9, 5}, {5, 4, 11},
             {11, 2, 10}, {10, 6, 7}, {7, 8, 1},  {3, 4, 9},  {3, 2, 4},   {3, 6, 2}, {3, 8, 6},
             {3, 9, 8},   {4, 5, 9},  {2, 11, 4}, {6, 10, 2}, {8, 7, 6},   {9, 1, 8}};
  return s;
}

// Cuts each triangle into three corner triangles and a middle one: 12 points and 20 faces become
// 42 and 80. Input points keep their indices because new ones go to the end.
Shape subdivide(const Shape& in) {
  Shape out;
  out.points = in.points;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
  auto middle = [&](std::uint32_t a, std::uint32_t b) {
    // Ordering the pair lets both faces on an edge find the same middle point. Two separate points
    // would draw different noise and open a crack.
    const auto key = std::minmax(a, b);
    auto it = middles.find(key);
    if (it != middles.end()) return it->second;
    out.points.push_back(glm::normalize(out.points[a] + out.points[b]));
    const auto index = static_cast<std::uint32_t>(out.points.size() - 1);
    middles.emplace(key, index);
    return index;
  };
  for (const auto& f : in.faces) {
    const std::uint32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
    out.faces.push_back({f[0], ab, ca});
    out.faces.push_back({f[1], bc, ab});
    out.faces.push_back({f[2], ca, bc});
    out.faces.push_back({ab, bc, ca});
  }
  return out;
}

sMesh rock(std::uint64_t seed) {
  Draws draw(seed);
  const Shape shape = draw.next(0, 1) < 0.5f ? icosahedron() : subdivide(icosahedron());
  // A squashed, stretched blob with a few flat cuts (facets) and per-point noise.
  const Vec3 stretch(draw.next(0.8f, 1.2f), draw.next(0.55f, 0.9f), draw.next(0.8f, 1.2f));
  std::vector<std::pair<Vec3, float>> cuts;
  const int cutCount = static_cast<int>(draw.next(2, 5));
  for (int i = 0; i < cutCount; ++i) {
    // The small shift keeps a draw of (0, 0, 0) from being normalised as a zero vector.
    const Vec3 n =
        glm::normalize(Vec3(draw.next(-1, 1), draw.next(-0.3f, 1), draw.next(-1, 1)) + Vec3(1e-3f));
    cuts.emplace_back(n, draw.next(0.65f, 0.9f));
  }
  std::vector<Vec3> points;
  points.reserve(shape.points.size());
  for (const Vec3& p : shape.points) {
    float r = draw.next(0.85f, 1.05f);
    for (const auto& [n, d] : cuts) {
      const float along = glm::dot(p, n);
      // A point beyond the plane slides back along its own ray onto it: along 0.9, r 1 and d 0.72
      // give r 0.8. The test passes only for a positive along, so the division is defined.
      if (along * r > d) r = d / along;
    }
    points.push_back(p * r * stretch * 0.5f);
  }
  const float hue = draw.next(0, 1);
  const engine::Color stone(0.42f + 0.1f * hue, 0.39f + 0.06f * hue, 0.36f, 1);
  sMesh m;
  for (const auto& f : shape.faces) {
    // Front faces turn clockwise (the engine is left-handed): (b - a) x (c - a) points out.
    const Vec3 a = points[f[0]];
    Vec3 b = points[f[1]], c = points[f[2]];
    // The sum a + b + c points from the centre towards the face, so a negative product means the
    // normal points inwards.
    if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(b, c);
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Faces looking down are darker: a normal y of -0.5 gives the factor 0.9, and 0 or more gives
    // 1.
    const float shade = draw.next(0.85f, 1.1f) * (0.8f + 0.2f * std::clamp(n.y + 1, 0.0f, 1.0f));
    const sColor color(std::min(1.0f, stone.r * shade), std::min(1.0f, stone.g * shade),
                       std::min(1.0f, stone.b * shade), 1);
    for (const Vec3& v : {a, b, c}) {
      // The index is the vertex count before the push, so this line has to come first.
      m.triangles.push_back(static_cast<std::int32_t>(m.vertices.size()));
      m.vertices.emplace_back(v);
      m.normals.emplace_back(n);
      m.colors.push_back(color);
    }
  }
  return m;
}

}  // namespace

std::vector<sMesh> GenerateRockMeshes(int count, std::uint32_t seed) {
  std::vector<sMesh> meshes;
  meshes.reserve(static_cast<size_t>(std::max(0, count)));
  // Seed and index fill separate halves of the 64-bit state: seed 1 and rock 2 start from
  // 0x100000002. A negative count gives an empty list.
  for (int i = 0; i < count; ++i)
    meshes.push_back(rock((static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint32_t>(i)));
  return meshes;
}

}  // namespace game
