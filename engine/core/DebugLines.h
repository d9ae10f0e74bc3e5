#pragma once
// Debug lines: world-space segments that game and engine code draw for development tools
// (view cones, ray casts). Only development overlays show them; nothing else reads them.
//
// A line drawn with duration 0 lasts until the end of the current frame; a longer one
// until that much game time has passed. The physics world clears spent lines at every
// frame end; the renderer's development overlay (F3) draws `lines()` with the frame.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
  Vec3 from{0}, to{0};
  Color color;
  double expires = 0;  // game time after which the line is gone (0: end of this frame)
};

class DebugLines {
 public:
  /// The lines of this process.
  static DebugLines& current();

  void drawLine(const Vec3& from, const Vec3& to, const Color& color = Color(1, 1, 1, 1), float duration = 0);
  /// A line from `origin` along `direction` (its length included).
  void drawRay(const Vec3& origin, const Vec3& direction, const Color& color = Color(1, 1, 1, 1),
               float duration = 0);

  const std::vector<DebugLine>& lines() const { return lines_; }
  /// Drops the lines whose time is over at game time `now` (every one-frame line).
  void endFrame(double now);
  void clear() { lines_.clear(); }

 private:
  std::vector<DebugLine> lines_;
};

}  // namespace engine
