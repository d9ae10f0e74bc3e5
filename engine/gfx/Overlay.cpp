/*
 * Collects a frame's overlay triangles in shared vertex and index lists, with commands that each
 * cover a run of indices. drawRect feeds drawTriangles, and sortedCommands gives the drawing order
 * without touching the stored one.
 */
#include "engine/gfx/Overlay.h"

#include <algorithm>

namespace engine::gfx {

Overlay& Overlay::current() {
  static Overlay overlay;
  return overlay;
}

void Overlay::drawTriangles(const Texture* texture, std::span<const OverlayVertex> vertices,
                            std::span<const std::uint32_t> indices, int layer, Vec4 clip) {
  // Taken before the insert, so it is the position of this call's first vertex.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  const auto first = static_cast<std::uint32_t>(indices_.size());
  // After one quad, base is 4 and the next quad's 0, 1, 2 become 4, 5, 6.
  for (std::uint32_t i : indices) indices_.push_back(base + i);
  // Consecutive triangles with the same texture, layer and clip share one command.
  if (!commands_.empty()) {
    OverlayCommand& last = commands_.back();
    if (last.texture == texture && last.layer == layer && last.clip == clip &&
        last.firstIndex + last.indexCount == first) {
      last.indexCount += static_cast<std::uint32_t>(indices.size());
      return;
    }
  }
  commands_.push_back({texture, layer, first, static_cast<std::uint32_t>(indices.size()), clip});
}

void Overlay::drawRect(const Texture* texture, Vec4 r, Vec4 uv, Color color, int layer) {
  const OverlayVertex v[4] = {
      {{r.x, r.y}, {uv.x, uv.y}, color},
      {{r.x + r.z, r.y}, {uv.z, uv.y}, color},
      {{r.x + r.z, r.y + r.w}, {uv.z, uv.w}, color},
      {{r.x, r.y + r.w}, {uv.x, uv.w}, color},
  };
  // Two triangles share the diagonal from top left to bottom right.
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, v, idx, layer);
}

std::vector<OverlayCommand> Overlay::sortedCommands() const {
  std::vector<OverlayCommand> out = commands_;
  // A stable sort keeps submission order within a layer, so later triangles still cover earlier
  // ones.
  std::stable_sort(out.begin(), out.end(),
                   [](const OverlayCommand& a, const OverlayCommand& b) { return a.layer < b.layer; });
  return out;
}

void Overlay::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

}  // namespace engine::gfx
