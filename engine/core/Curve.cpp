/*
 * Interpolates a value over time between sorted keys and converts such curves to and from content
 * values. evaluate() relies on the constructor's sorting for its binary search; parsing ends in
 * the same constructor, so keys in content may stand in any order.
 */
#include "engine/core/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys with the same time keep their given order and can form a step.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

// Equal slopes at both ends make the cubic a straight line: (0, 0) to (2, 10) gives slope 5 and
// evaluates to 5 at time 1.
Curve Curve::linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The first key later than t; the end checks above leave one on either side.
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per unit of time, so dt scales them to the segment.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Value ValueTraits<Curve>::to(const Curve& c) {
  Value::Array keys;
  for (const CurveKey& k : c.keys())
    keys.push_back(Value::Array{static_cast<double>(k.time), static_cast<double>(k.value),
                                static_cast<double>(k.inTangent), static_cast<double>(k.outTangent)});
  return Value::Map{{"keys", Value(std::move(keys))}};
}

bool ValueTraits<Curve>::from(const Value& v, Curve& out, ValueContext&, std::string& err) {
  const Value* keys = v.find("keys");
  if (!keys || !keys->isArray())
    return err = "expected a curve { \"keys\": [[time, value, in, out], ...] }", false;
  std::vector<CurveKey> parsed;
  for (size_t i = 0; i < keys->asArray().size(); ++i) {
    const Value& k = keys->asArray()[i];
    if (!k.isArray() || k.asArray().size() < 2 || k.asArray().size() > 4) {
      err = "keys[" + std::to_string(i) + "]: expected [time, value, inTangent, outTangent]";
      return false;
    }
    // Left-out tangents stay 0: [1, 5] is a flat key.
    float f[4] = {0, 0, 0, 0};
    for (size_t j = 0; j < k.asArray().size(); ++j) {
      if (!k.asArray()[j].isNumber()) return err = "keys[" + std::to_string(i) + "]: expected numbers", false;
      f[j] = static_cast<float>(k.asArray()[j].asDouble());
    }
    parsed.push_back({f[0], f[1], f[2], f[3]});
  }
  // Assigned only once the whole list has parsed, so a failure leaves `out` as it was.
  out = Curve(std::move(parsed));
  return true;
}

}  // namespace engine
