/*
 * Stateless rotation, direction and random-vector helpers, plus one that empties a transform of
 * its children.
 */
#include "src/tools/Extensions.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace game {

engine::Quat Extensions::Inverse(const engine::Quat& q) { return engine::Quat(q.w, -q.x, -q.y, -q.z); }

engine::Quat Extensions::Quaternion(float radians, const engine::Vec3& axis) {
  // A quaternion stores half the rotation angle: a turn of pi about (0, 1, 0) gives w near 0 and y
  // = 1.
  const float s = std::sin(radians / 2);
  return engine::Quat(std::cos(radians / 2), s * axis.x, s * axis.y, s * axis.z);
}

engine::Vec2 Extensions::RadianToVector2(float radians) { return {std::cos(radians), std::sin(radians)}; }

engine::Vec2 Extensions::DegreeToVector2(float degrees) { return RadianToVector2(degrees * 0.017453292f); }

void Extensions::ClearChildrenEditor(engine::Transform& t) {
  // The count is read afresh each round, so the loop relies on destroyImmediate detaching the
  // child before it returns; a delayed removal would never let it end.
  while (t.childCount() > 0) {
    engine::Object& last = t.child(t.childCount() - 1)->object();
    last.scene().destroyImmediate(last);
  }
}

engine::Vec3 Extensions::RandomVectorFloat() {
  const float x = engine::Random::range(-1.0f, 1.0f);
  const float y = engine::Random::range(-1.0f, 1.0f);
  const float z = engine::Random::range(-1.0f, 1.0f);
  return {x, y, z};
}

}  // namespace game
