/*
 * Copies poses out of live transforms, prints them and blends between two of them. The setters
 * replace position and rotation together, so no old half remains.
 */
#include "src/util/TransformData.h"

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "src/util/EditorUtil.h"

namespace game {

TransformData::TransformData(const engine::Vec3& p, const engine::Quat& r) : position(p), rotation(r) {}

TransformData::TransformData(const engine::Transform& transform)
    : position(transform.position()), rotation(transform.rotation()) {}

void TransformData::Set(const engine::Vec3& p, const engine::Quat& r) {
  position = p;
  rotation = r;
}

void TransformData::Set(const engine::Transform& transform) { *this = TransformData(transform); }

void TransformData::Set(const TransformData& other) { *this = other; }

void TransformData::Debug() const {
  EditorUtil::Debug(
      fmt::format("[Varnel.TransformData] Position: ({:.2f}, {:.2f}, {:.2f}) Rotation: ({:.2f}, "
                  "{:.2f}, {:.2f}, {:.2f})",
                  position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w),
      DebugPreference::Message);
}

TransformData TransformData::Lerp(const TransformData& t1, const TransformData& t2, float lerp) {
  const float t = engine::math::clamp01(lerp);
  engine::Quat to = t2.rotation;
  // q and -q are the same rotation, but blending towards the one with a negative dot product would
  // take the long way round.
  if (glm::dot(t1.rotation, to) < 0) to = -to;
  const engine::Quat mixed(
      t1.rotation.w + (to.w - t1.rotation.w) * t, t1.rotation.x + (to.x - t1.rotation.x) * t,
      t1.rotation.y + (to.y - t1.rotation.y) * t, t1.rotation.z + (to.z - t1.rotation.z) * t);
  // A component-wise mix is shorter than unit length. Halfway from identity to 90 degrees about y
  // gives w 0.854, y 0.354, length 0.924; normalising yields w 0.924, y 0.383, which is 45
  // degrees.
  return TransformData(t1.position + (t2.position - t1.position) * t, glm::normalize(mixed));
}

}  // namespace game
