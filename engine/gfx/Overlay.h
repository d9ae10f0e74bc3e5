#pragma once
// The screen-space layer drawn over the 3D scene: the UI canvas, then the immediate-mode
// GUI pass. Producers add textured, coloured triangles in framebuffer pixels (origin top
// left, y down) during a frame; the renderer draws them in order of layer (lower first),
// then of submission, after the GUI pass. The render service empties the list when the
// next frame starts, so after Engine::frame() it still holds that frame's overlay. Headless
// runs keep the list too, so layout and draw-list building are measurable and testable
// without GL.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gfx {

class Texture;

struct OverlayVertex {
  Vec2 position;  // pixels, origin top left
  Vec2 uv;
  Color color;
};

struct OverlayCommand {
  const Texture* texture = nullptr;  // null: plain white
  int layer = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  /// Scissor rectangle in pixels (x, y, w, h); zero size means none.
  Vec4 clip{0};
};

class Overlay {
 public:
  /// The overlay of the running program.
  static Overlay& current();

  void setScreenSize(Vec2 pixels) { screen_ = pixels; }
  Vec2 screenSize() const { return screen_; }

  /// Appends triangles; indices are relative to `vertices`.
  void drawTriangles(const Texture* texture, std::span<const OverlayVertex> vertices,
                     std::span<const std::uint32_t> indices, int layer = 0, Vec4 clip = Vec4(0));
  /// A rectangle (x, y, w, h in pixels) with a texture region (u0, v0, u1, v1).
  void drawRect(const Texture* texture, Vec4 rect, Vec4 uvRect, Color color, int layer = 0);

  const std::vector<OverlayVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  /// Commands sorted by layer, then submission (stable).
  std::vector<OverlayCommand> sortedCommands() const;
  const std::vector<OverlayCommand>& commands() const { return commands_; }
  void clear();

 private:
  Vec2 screen_{540, 960};
  std::vector<OverlayVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<OverlayCommand> commands_;
};

}  // namespace engine::gfx
