#pragma once
// A line through a list of points, drawn as a flat ribbon of `width` that turns to face the
// camera. Texture u runs from 0 at the first point to 1 at the last (then the material's
// per-texture scale and offset apply), v across the ribbon. Points are world positions, or
// local to the object when `useWorldSpace` is false.
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine::gfx {

class LineRenderer final : public Renderer {
  ORE_COMPONENT(LineRenderer)

 public:
  LineRenderer() : Renderer(Kind::Line) {}

  std::vector<Vec3> positions;
  float width = 0.1f;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows with copies of the last point (or the origin), or cuts off the end.
  void setPositionCount(int count);
  /// Ignored outside 0..positionCount()-1.
  void setPosition(int index, const Vec3& p);
  /// The origin outside 0..positionCount()-1.
  Vec3 position(int index) const;
  /// The points in world space.
  std::vector<Vec3> worldPositions() const;
};

}  // namespace engine::gfx
