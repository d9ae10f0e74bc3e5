/*
 * Formats the frame's counters as text and turns that text into overlay triangles.
 * drawStatsOverlay has stb_easy_font write quads into a static buffer, then adds a dark box and,
 * one layer higher, the quads as indexed triangles. The buffer is shared by every call, so two
 * threads must not draw the panel at once.
 */
#include "engine/gfx/StatsOverlay.h"

#include <fmt/format.h>

#include "engine/gfx/Overlay.h"

// stb_easy_font is a handful of static functions; this is its only user.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include <vector>

namespace engine::gfx {
namespace {
constexpr int kLayer = 1 << 30;  // above every UI and GUI layer
}

std::string formatStats(const RenderStats& s, double frameMs) {
  return fmt::format(
      "frame {:.2f} ms\nprepare {:.3f} ms\ndraw calls {}\ntriangles {}\nbatches {} (static {})\ninstances "
      "{}\nculled {}",
      frameMs, s.prepareMs, s.drawCalls, s.triangles, s.batches, s.staticBatches, s.instances, s.culled);
}

void drawStatsOverlay(Overlay& overlay, const std::string& text, float scale) {
  // stb_easy_font takes a mutable, null-terminated char pointer, hence the copy and the added
  // terminator.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  // Each quad is 4 vertices of 16 bytes (x, y, z, colour); 64 KB is far more than needed.
  static std::vector<char> buffer(1 << 16);
  const int quads =
      stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  const float width = static_cast<float>(stb_easy_font_width(copy.data()));
  const float height = static_cast<float>(stb_easy_font_height(copy.data()));
  // The padding is in font units and scaled with the text: at scale 1, text 100 units wide gets a
  // box (100 + 8) * 2 = 216 wide.
  const float pad = 4, s = 2 * scale;
  overlay.drawRect(nullptr, {0, 0, (width + pad * 2) * s, (height + pad * 2) * s}, {0, 0, 1, 1},
                   Color{0, 0, 0, 0.6f}, kLayer);
  std::vector<OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;
  vertices.reserve(static_cast<size_t>(quads) * 4);
  indices.reserve(static_cast<size_t>(quads) * 6);
  const float* v = reinterpret_cast<const float*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
      // A 16-byte vertex is four floats, so corner 1 of quad 2 starts at float (2 * 4 + 1) * 4 =
      // 36. Only x and y are used.
      const float* p = v + (q * 4 + k) * 4;
      vertices.push_back({{(p[0] + pad) * s, (p[1] + pad) * s}, {0.5f, 0.5f}, Color{1, 1, 0.6f, 1}});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  overlay.drawTriangles(nullptr, vertices, indices, kLayer + 1);
}

}  // namespace engine::gfx
