#pragma once
// Gizmos: editor-view drawings that components ask for in Component::onDrawGizmos (an
// area as a box, a direction as a line). Only the editor calls that hook and draws what it
// collected; the game never shows them.
//
// Shapes are given in the space of `matrix` (set it to an object's local-to-world matrix
// to draw in that object's space); the editor draws them in the order they were added.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GizmoShape {
  enum class Kind { Line, WireBox, SolidBox };
  Kind kind = Kind::Line;
  Mat4 matrix{1};
  Vec3 a{0}, b{0};  // line: from, to; boxes: centre, size
  Color color;
};

class Gizmos {
 public:
  /// The gizmos of this process.
  static Gizmos& current();

  Color color{1, 1, 1, 1};
  Mat4 matrix{1};

  void drawLine(const Vec3& from, const Vec3& to) {
    shapes_.push_back({GizmoShape::Kind::Line, matrix, from, to, color});
  }
  void drawWireCube(const Vec3& center, const Vec3& size) {
    shapes_.push_back({GizmoShape::Kind::WireBox, matrix, center, size, color});
  }
  void drawCube(const Vec3& center, const Vec3& size) {
    shapes_.push_back({GizmoShape::Kind::SolidBox, matrix, center, size, color});
  }

  const std::vector<GizmoShape>& shapes() const { return shapes_; }
  /// Empties the list and resets colour and matrix (the editor does it before each frame).
  void clear() {
    shapes_.clear();
    color = Color(1, 1, 1, 1);
    matrix = Mat4(1);
  }

 private:
  std::vector<GizmoShape> shapes_;
};

}  // namespace engine
