/*
 * Builds the vertex and index arrays of six simple meshes. The cube, plane and quad are written
 * with their final winding; the round shapes are put together from rings and caps whose winding is
 * left open, so they must go through orientByNormals last. The helpers append to whatever the mesh
 * already holds, which lets the cylinder stack a wall and two caps in one index list.
 * makePrimitive builds a fresh mesh on each call, while defaultMaterial hands out one shared
 * object.
 */
#include "engine/gfx/Primitives.h"

#include <cmath>

namespace engine::gfx {
namespace {

constexpr float kPi = math::kPi;

std::uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uv0.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A rectangle centred at `c` facing `n`, with `u` pointing to its top edge. Seen from the
// front, its corners run top-left, top-right, bottom-right, bottom-left: clockwise.
void addQuad(Mesh& m, Vec3 c, Vec3 n, Vec3 u, float halfWidth, float halfHeight) {
  // `u` must be a unit vector perpendicular to `n`; a parallel pair would give a zero cross
  // product and a quad with no width. With n = (0, 0, -1) and u = (0, 1, 0), `r` points along +X.
  const Vec3 r = glm::cross(u, -n) * halfWidth;  // left-handed: right = up x forward
  const Vec3 up = u * halfHeight;
  const auto tl = addVertex(m, c - r + up, n, {0, 0});
  const auto tr = addVertex(m, c + r + up, n, {1, 0});
  const auto br = addVertex(m, c + r - up, n, {1, 1});
  const auto bl = addVertex(m, c - r - up, n, {0, 1});
  m.indices.insert(m.indices.end(), {tl, tr, br, tl, br, bl});
}

// Rings of a surface of revolution about Y, joined into bands. Each ring has `segments`+1
// vertices (the seam is doubled for texture coordinates).
struct Ring {
  // The normal's vertical and outward parts are kept apart from the radius, so a pole, where the
  // radius is 0, still gets a usable normal.
  float y, radius, normalY, normalRadial, v;
};

void addRevolution(Mesh& m, const std::vector<Ring>& rings, int segments) {
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (const Ring& ring : rings)
    for (int i = 0; i <= segments; ++i) {
      const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float cx = std::cos(phi), sz = std::sin(phi);
      addVertex(m, {ring.radius * cx, ring.y, ring.radius * sz},
                glm::normalize(Vec3(ring.normalRadial * cx, ring.normalY, ring.normalRadial * sz)),
                {static_cast<float>(i) / static_cast<float>(segments), ring.v});
    }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t j = 0; j + 1 < rings.size(); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      // `a` and `b` are neighbours on ring j, `c` and `d` the matching pair on ring j + 1. With 24
      // segments the stride is 25, so ring 1 starts 25 vertices after `first`.
      const std::uint32_t a = first + j * stride + i, b = a + 1, c = a + stride, d = c + 1;
      // Degenerate triangles at the poles are dropped; orientByNormals settles the winding.
      if (rings[j].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, c, b});
      // The limit is above zero because the sphere's last radius comes from a float sin(pi), which
      // is not exactly 0. A band touching a pole keeps one triangle per segment instead of two.
      if (rings[j + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {b, c, d});
    }
}

// A flat disc; orientByNormals settles the winding.
void addCap(Mesh& m, float y, float radius, bool top, int segments) {
  const Vec3 n(0, top ? 1.0f : -1.0f, 0);
  // The cap gets its own centre and rim vertices: sharing the wall's would mix two normals and
  // blur the hard edge.
  const auto centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    addVertex(m, {radius * std::cos(phi), y, radius * std::sin(phi)}, n,
              {0.5f + 0.5f * std::cos(phi), 0.5f - 0.5f * std::sin(phi)});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
    m.indices.insert(m.indices.end(), {centre, first + i, first + i + 1});
}

// Every triangle's winding made to agree with its vertices' normals (clockwise seen from
// the side the normals point to).
void orientByNormals(Mesh& m) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    // In this vertex order the cross product points to the side that sees the triangle clockwise.
    // A negative dot product with the summed normals therefore means it faces the wrong way, and
    // swapping two corners turns it round.
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0)
      std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

std::shared_ptr<Mesh> cube() {
  auto m = std::make_shared<Mesh>();
  const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  addQuad(*m, z * 0.5f, z, y, 0.5f, 0.5f);
  addQuad(*m, -z * 0.5f, -z, y, 0.5f, 0.5f);
  addQuad(*m, x * 0.5f, x, y, 0.5f, 0.5f);
  addQuad(*m, -x * 0.5f, -x, y, 0.5f, 0.5f);
  // Y cannot be the up direction here, being parallel to the normal. Z above and -Z below both put
  // the texture's right side at +X.
  addQuad(*m, y * 0.5f, y, z, 0.5f, 0.5f);
  addQuad(*m, -y * 0.5f, -y, -z, 0.5f, 0.5f);
  return m;
}

std::shared_ptr<Mesh> sphere() {
  auto m = std::make_shared<Mesh>();
  const int rings = 16, segments = 24;
  std::vector<Ring> r;
  for (int j = 0; j <= rings; ++j) {
    const float theta = kPi * static_cast<float>(j) / rings;
    r.push_back({0.5f * std::cos(theta), 0.5f * std::sin(theta), std::cos(theta), std::sin(theta),
                 static_cast<float>(j) / rings});
  }
  addRevolution(*m, r, segments);
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> plane() {
  auto m = std::make_shared<Mesh>();
  const int cells = 10;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      addVertex(*m, {-5.0f + static_cast<float>(i), 0, 5.0f - static_cast<float>(j)}, {0, 1, 0},
                {static_cast<float>(i) / cells, static_cast<float>(j) / cells});
  const std::uint32_t stride = cells + 1;
  for (std::uint32_t j = 0; j < cells; ++j)
    for (std::uint32_t i = 0; i < cells; ++i) {
      // Row 0 lies at z = 5 and later rows go towards -Z, so this order is already clockwise seen
      // from above.
      const std::uint32_t tl = j * stride + i, tr = tl + 1, bl = tl + stride, br = bl + 1;
      m->indices.insert(m->indices.end(), {tl, tr, br, tl, br, bl});
    }
  return m;
}

std::shared_ptr<Mesh> cylinder() {
  auto m = std::make_shared<Mesh>();
  const int segments = 24;
  addRevolution(*m, {{1, 0.5f, 0, 1, 0}, {-1, 0.5f, 0, 1, 1}}, segments);
  addCap(*m, 1, 0.5f, true, segments);
  addCap(*m, -1, 0.5f, false, segments);
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> capsule() {
  auto m = std::make_shared<Mesh>();
  const int half = 8, segments = 24;
  std::vector<Ring> r;
  for (int j = 0; j <= half; ++j) {  // top hemisphere, pole to equator
    const float theta = 0.5f * kPi * static_cast<float>(j) / half;
    r.push_back({0.5f + 0.5f * std::cos(theta), 0.5f * std::sin(theta), std::cos(theta), std::sin(theta),
                 0.25f * static_cast<float>(j) / half});
  }
  // The equator is added again, 1 unit lower. The band between the two equators, from y 0.5 to
  // -0.5, forms the straight wall and takes v from 0.25 to 0.75.
  for (int j = 0; j <= half; ++j) {  // bottom hemisphere, equator to pole
    const float theta = 0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / half;
    r.push_back({-0.5f + 0.5f * std::cos(theta), 0.5f * std::sin(theta), std::cos(theta), std::sin(theta),
                 0.75f + 0.25f * static_cast<float>(j) / half});
  }
  addRevolution(*m, r, segments);
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> quad() {
  auto m = std::make_shared<Mesh>();
  addQuad(*m, Vec3(0), {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
  return m;
}

}  // namespace

std::shared_ptr<Mesh> makePrimitive(std::string_view name) {
  std::shared_ptr<Mesh> m;
  if (name == "cube")
    m = cube();
  else if (name == "sphere")
    m = sphere();
  else if (name == "plane")
    m = plane();
  else if (name == "cylinder")
    m = cylinder();
  else if (name == "capsule")
    m = capsule();
  else if (name == "quad")
    m = quad();
  if (m) m->name = std::string(name);
  return m;
}

// Kept by hand: a name added to makePrimitive has to be added here too.
const char* primitiveNames() { return "cube, sphere, plane, cylinder, capsule, quad"; }

std::shared_ptr<Material> defaultMaterial() {
  // Callers all receive this same object, so a change made through one pointer shows wherever the
  // default is used.
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(ShaderKind::Standard);
    m->setPath("primitive:default");
    return m;
  }();
  return material;
}

}  // namespace engine::gfx
