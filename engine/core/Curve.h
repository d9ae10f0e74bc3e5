#pragma once
// A curve of keys (time, value, in-tangent, out-tangent) evaluated with cubic Hermite
// segments; before the first key and after the last the end values hold.
#include <vector>

#include "engine/core/ValueTraits.h"

namespace engine {

struct CurveKey {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);
  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve constant(float v) { return Curve({{0, v, 0, 0}}); }

  float evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

 private:
  std::vector<CurveKey> keys_;  // sorted by time
};

template <>
struct ValueTraits<Curve> {
  static Value to(const Curve& c);
  /// { "keys": [[time, value, inTangent, outTangent], ...] } (tangents optional).
  static bool from(const Value& v, Curve& out, ValueContext& ctx, std::string& err);
  static const char* name() { return "curve"; }
};

}  // namespace engine
