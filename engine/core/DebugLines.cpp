/*
 * Collects world-space lines in one process-wide list until endFrame() drops them by game time.
 */
#include "engine/core/DebugLines.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

DebugLines& DebugLines::current() {
  static DebugLines lines;
  return lines;
}

void DebugLines::drawLine(const Vec3& from, const Vec3& to, const Color& color, float duration) {
  const double now = Runtime::exists() ? Runtime::current().time().time() : 0;
  // At game time 10 a duration of 2 expires at 12; 0 marks a one-frame line. Without an engine the
  // clock counts as 0.
  lines_.push_back({from, to, color, duration > 0 ? now + duration : 0});
}

void DebugLines::drawRay(const Vec3& origin, const Vec3& direction, const Color& color, float duration) {
  drawLine(origin, origin + direction, color, duration);
}

void DebugLines::endFrame(double now) {
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [now](const DebugLine& l) { return l.expires <= 0 || l.expires <= now; }),
               lines_.end());
}

}  // namespace engine
