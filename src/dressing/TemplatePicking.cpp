/*
 * Gives the placement components their shared check for an empty template list and the rotation
 * that stands a copy on a surface.
 */
#include "src/dressing/TemplatePicking.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

bool hasTemplates(const std::vector<engine::Prefab>& items, const engine::Component& owner) {
  if (!items.empty()) return true;
  engine::log::warning("{} on \"{}\": itemsToPickFrom is empty, nothing is placed", owner.typeInfo().name(),
                       owner.object().name());
  return false;
}

engine::Quat rotationFromUp(const engine::Vec3& normal) {
  const engine::Vec3 up(0, 1, 0);
  const float len = glm::length(normal);
  if (len < 1e-6f) return engine::Quat(1, 0, 0, 0);
  const engine::Vec3 n = normal / len;
  const float d = glm::dot(up, n);
  // Straight down: any half turn about a horizontal axis is shortest; take the x axis.
  if (d < -0.999999f) return engine::Quat(0, 1, 0, 0);
  const engine::Vec3 axis = glm::cross(up, n);
  // (1 + cos, cross product) normalised is the half-angle quaternion, without trigonometry: normal
  // (1, 0, 0) gives (1, 0, 0, -1), about (0.707, 0, 0, -0.707), a turn of -90 degrees about z.
  return glm::normalize(engine::Quat(1 + d, axis.x, axis.y, axis.z));
}

}  // namespace game
