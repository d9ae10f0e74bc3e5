/*
 * Stores a line's points and hands them out in world space, whatever space they are kept in.
 * Single-point access is bounds-checked, so a bad index does no harm.
 */
#include "engine/gfx/LineRenderer.h"

#include "engine/core/Transform.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(LineRenderer)

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  t.inherit<Renderer>();
  t.field("positions", &LineRenderer::positions);
  t.field("width", &LineRenderer::width);
  t.field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::setPositionCount(int count) {
  if (count < 0) count = 0;
  // Copied before the resize, as back() needs a non-empty list. Going from 2 points to 5 adds
  // three copies of the second.
  const Vec3 fill = positions.empty() ? Vec3(0) : positions.back();
  positions.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::setPosition(int index, const Vec3& p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
  return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3(0);
}

std::vector<Vec3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  const Mat4 m = transform().localToWorld();
  std::vector<Vec3> out;
  out.reserve(positions.size());
  // The w of 1 lets the matrix's translation apply.
  for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1)));
  return out;
}

}  // namespace engine::gfx
