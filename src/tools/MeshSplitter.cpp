/*
 * Cuts a triangle mesh along a plane, one triangle at a time. Split first has CheckContract refuse
 * unsuitable input, then sorts each triangle by which corners are kept. Whole triangles are copied
 * or dropped; for mixed ones GetPointOfIntersection finds the cut points and their colours, and
 * AddVertices appends one or two new triangles. The output meets the same contract, so it can be
 * split again.
 */
#include "src/tools/MeshSplitter.h"

#include <algorithm>

namespace game {

using engine::Color;
using engine::Vec3;

std::string MeshSplitter::CheckContract(const engine::Mesh& mesh) {
  const size_t n = mesh.positions.size();
  if (mesh.indices.size() != n)
    return "not in separated-triangle layout: " + std::to_string(mesh.indices.size()) +
           " triangle indices for " + std::to_string(n) + " vertices";
  if (n % 3 != 0)
    return "not in separated-triangle layout: " + std::to_string(n) + " vertices is not a multiple of 3";
  // Split reads corners straight from the vertex list, which is right only while each index equals
  // its own position.
  for (size_t i = 0; i < n; ++i)
    if (mesh.indices[i] != i)
      return "not in separated-triangle layout: triangle index " + std::to_string(i) + " is " +
             std::to_string(mesh.indices[i]);
  // Surplus colours are accepted and ignored. An empty mesh passes too, so Split returns an empty
  // mesh for it, not null.
  if (mesh.colors.size() < n)
    return "fewer colours (" + std::to_string(mesh.colors.size()) + ") than vertices (" + std::to_string(n) +
           ")";
  return {};
}

std::shared_ptr<engine::Mesh> MeshSplitter::Split(const engine::Mesh& mesh, const SplitPlane& plane,
                                                  std::string& error) {
  error = CheckContract(mesh);
  if (!error.empty()) return nullptr;
  const std::vector<Vec3>& v = mesh.positions;
  const std::vector<Color>& col = mesh.colors;
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> triangles;
  std::vector<Color> colors;
  // Only a starting size: a triangle with one corner cut away yields two, so the lists may grow
  // past it.
  vertices.reserve(v.size());
  triangles.reserve(v.size());
  colors.reserve(v.size());
  for (size_t t = 0; 3 * t < mesh.indices.size(); ++t) {
    const Vec3 &A = v[3 * t], &B = v[3 * t + 1], &C = v[3 * t + 2];
    const Color &cA = col[3 * t], &cB = col[3 * t + 1], &cC = col[3 * t + 2];
    const bool sA = plane.keeps(A), sB = plane.keeps(B), sC = plane.keeps(C);
    // Each branch below fills just the colours of the edges it cuts.
    Color cAB, cAC, cBC, cCA;
    auto add = [&](const Vec3& p1, const Vec3& p2, const Vec3& p3, const Color& c1, const Color& c2,
                   const Color& c3) { AddVertices(p1, p2, p3, vertices, triangles, colors, c1, c2, c3); };
    if (sA && sB && sC) {
      add(A, B, C, cA, cB, cC);
    } else if (!sA && !sB && !sC) {
      continue;
    } else if (sA && sB) {  // C cut away
      // Two kept corners leave a quad, A, B, BC, CA, split along the diagonal A to BC. Listing
      // corners in the order they are met around the input triangle preserves its winding, here
      // and in the other branches.
      const Vec3 BC = GetPointOfIntersection(B, C, plane, cB, cC, cBC);
      const Vec3 CA = GetPointOfIntersection(C, A, plane, cC, cA, cCA);
      add(A, B, BC, cA, cB, cBC);
      add(A, BC, CA, cA, cBC, cCA);
    } else if (!sA && !sB) {  // only C kept
      const Vec3 BC = GetPointOfIntersection(B, C, plane, cB, cC, cBC);
      const Vec3 CA = GetPointOfIntersection(C, A, plane, cC, cA, cCA);
      add(BC, C, CA, cBC, cC, cCA);
    } else if (sA && !sB && !sC) {  // only A kept
      const Vec3 AB = GetPointOfIntersection(A, B, plane, cA, cB, cAB);
      const Vec3 AC = GetPointOfIntersection(A, C, plane, cA, cC, cAC);
      add(A, AB, AC, cA, cAB, cAC);
    } else if (!sA && sB && sC) {  // A cut away
      const Vec3 AB = GetPointOfIntersection(A, B, plane, cA, cB, cAB);
      const Vec3 AC = GetPointOfIntersection(A, C, plane, cA, cC, cAC);
      add(AB, B, C, cAB, cB, cC);
      add(AB, C, AC, cAB, cC, cAC);
    } else if (sA && !sB && sC) {  // B cut away
      const Vec3 AB = GetPointOfIntersection(A, B, plane, cA, cB, cAB);
      const Vec3 BC = GetPointOfIntersection(B, C, plane, cB, cC, cBC);
      add(A, AB, C, cA, cAB, cC);
      add(AB, BC, C, cAB, cBC, cC);
    } else {  // only B kept
      const Vec3 AB = GetPointOfIntersection(A, B, plane, cA, cB, cAB);
      const Vec3 BC = GetPointOfIntersection(B, C, plane, cB, cC, cBC);
      add(AB, B, BC, cAB, cB, cBC);
    }
  }
  auto out = std::make_shared<engine::Mesh>();
  out->positions = std::move(vertices);
  out->indices = std::move(triangles);
  out->colors = std::move(colors);
  return out;
}

Vec3 MeshSplitter::GetPointOfIntersection(const Vec3& p1, const Vec3& p2, const SplitPlane& plane,
                                          const Color& a, const Color& b, Color& c) {
  const Vec3 delta = p2 - p1;
  const float length = glm::length(delta);
  // Coinciding points give a zero direction, so `along` is 0 and the result is p1 with colour `a`,
  // without a division by zero.
  const Vec3 dir = length > 0 ? delta / length : Vec3(0);
  const float along = glm::dot(plane.normal, dir);
  // Distance from p1 along dir to the plane. For the plane y = 0, p1 = (0, 3, 0) and p2 = (0, -1,
  // 0): length is 4, along is -1, enter is 3 and t is 0.75, so the point is (0, 0, 0) and the
  // colour lies three quarters of the way to `b`.
  const float enter = along == 0 ? 0.0f : -(glm::dot(plane.normal, p1) + plane.distance) / along;
  const float t = length > 0 ? std::clamp(enter / length, 0.0f, 1.0f) : 0.0f;
  c = Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  return p1 + dir * enter;
}

void MeshSplitter::AddVertices(const Vec3& p1, const Vec3& p2, const Vec3& p3, std::vector<Vec3>& vertices,
                               std::vector<std::uint32_t>& triangles, std::vector<Color>& colors,
                               const Color& col1, const Color& col2, const Color& col3) {
  // Must be read before the insert: with six vertices present, the new triangle gets indices 6, 7
  // and 8.
  const auto k = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {p1, p2, p3});
  colors.insert(colors.end(), {col1, col2, col3});
  triangles.insert(triangles.end(), {k, k + 1, k + 2});
}

}  // namespace game
