#pragma once
// The rock baker's vertex weld exactly as defined, quadratic cost and all: a linear search
// for the first output vertex in range and a list of text keys searched linearly. Tests and
// benchmarks compare the baker's linear-time weld with it.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"

namespace testing_support {

inline std::shared_ptr<engine::Mesh> literalMeshCleanup(const engine::Mesh& mesh, float precision) {
  using engine::Vec3;
  auto out = std::make_shared<engine::Mesh>();
  std::vector<std::string> keys;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    std::uint32_t i[3];
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = mesh.indices[t + static_cast<size_t>(k)];
      const Vec3 p = mesh.positions[v];
      std::uint32_t found = UINT32_MAX;
      for (size_t j = 0; j < out->positions.size(); ++j) {
        const Vec3 d = out->positions[j] - p;
        if (d.x * d.x + d.y * d.y + d.z * d.z < precision * precision) {
          found = static_cast<std::uint32_t>(j);
          break;
        }
      }
      if (found == UINT32_MAX) {
        found = static_cast<std::uint32_t>(out->positions.size());
        out->positions.push_back(p);
        out->colors.push_back(mesh.colors[v]);
      }
      i[k] = found;
    }
    auto same = [&](std::uint32_t x, std::uint32_t y) {
      const Vec3 d = out->positions[x] - out->positions[y];
      return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
    };
    if (same(i[0], i[1]) || same(i[1], i[2]) || same(i[2], i[0])) continue;
    const std::string key =
        fmt::format("{}-{}-{}/{}-{}-{}/{}-{}-{}", i[0], i[1], i[2], i[1], i[2], i[0], i[2], i[0], i[1]);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(key);
    out->indices.insert(out->indices.end(), {i[0], i[1], i[2]});
  }
  return out;
}

}  // namespace testing_support
