// The program's own float maths functions: accurate against the C library's double ones,
// the C standard's special cases, the very same bits on every platform (the fingerprint
// below is the same on the desktop and under node), and in use process-wide.
#include "engine/core/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Copying the bytes is the defined way to see a float's bit pattern. Comparing patterns tells -0
// from 0, which == does not.
std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Distance in units in the last place, across zero too.
std::int64_t ulps(float a, float b) {
  // Floats store a sign and a magnitude, so negative ones are mapped to minus their magnitude.
  // Neighbouring floats then become neighbouring integers and both zeros become 0. The smallest
  // positive and negative values map to 1 and -1, two units apart.
  auto ordered = [](float f) {
    const std::int64_t u = bits(f);
    return u & 0x80000000 ? -(u & 0x7fffffff) : u;
  };
  return std::llabs(ordered(a) - ordered(b));
}

// Inputs spread over [lo, hi]: an even grid with an odd step, so no pattern hides.
std::vector<float> sweep(float lo, float hi, int n) {
  std::vector<float> v;
  // The 0.37 shifts each sample into its cell, so neither end is hit: sweep(0, 10, 10) gives about
  // 0.37, 1.37 and so on up to 9.37.
  for (int i = 0; i < n; ++i)
    v.push_back(lo + (hi - lo) * (static_cast<float>(i) + 0.37f) / static_cast<float>(n));
  return v;
}

// Pairs a float function with its double counterpart and the range of inputs on which the two are
// compared.
struct Unary {
  const char* name;
  float (*mine)(float);
  double (*reference)(double);
  float lo, hi;
};

// The casts pick the double overload of each std function. The ranges stay clear of places where
// an error in units of the last place says little: tanf stops before its pole near 1.571, and expf
// before it overflows near 88.7.
const Unary kUnary[] = {
    {"sinf", ::sinf, static_cast<double (*)(double)>(std::sin), -100, 100},
    {"cosf", ::cosf, static_cast<double (*)(double)>(std::cos), -100, 100},
    {"tanf", ::tanf, static_cast<double (*)(double)>(std::tan), -1.5f, 1.5f},
    {"asinf", ::asinf, static_cast<double (*)(double)>(std::asin), -1, 1},
    {"acosf", ::acosf, static_cast<double (*)(double)>(std::acos), -1, 1},
    {"atanf", ::atanf, static_cast<double (*)(double)>(std::atan), -50, 50},
    {"expf", ::expf, static_cast<double (*)(double)>(std::exp), -87, 88},
    {"exp2f", ::exp2f, static_cast<double (*)(double)>(std::exp2), -126, 127},
    {"logf", ::logf, static_cast<double (*)(double)>(std::log), 1e-30f, 1e5f},
    {"log2f", ::log2f, static_cast<double (*)(double)>(std::log2), 1e-3f, 1e3f},
};

TEST(PortableMath, WithinOneUlpOfTheCorrectlyRoundedResult) {
  for (const Unary& f : kUnary) {
    std::int64_t worst = 0;
    float at = 0;
    for (float x : sweep(f.lo, f.hi, 20000)) {
      // The reference is computed in double and rounded once to float, which leaves its own error
      // far below the one unit allowed.
      const std::int64_t d = ulps(f.mine(x), static_cast<float>(f.reference(x)));
      // Keeps the input along with the error, so a failure names the value to try again.
      if (d > worst) worst = d, at = x;
    }
    EXPECT_LE(worst, 1) << f.name << " at " << at;
  }
  std::int64_t worst = 0;
  for (float y : sweep(-30, 30, 150))
    for (float x : sweep(-30, 30, 150)) {
      worst = std::max(worst, ulps(::atan2f(y, x), static_cast<float>(std::atan2(double{y}, double{x}))));
      worst = std::max(worst, ulps(::hypotf(y, x), static_cast<float>(std::hypot(double{y}, double{x}))));
    }
  // The base stays above zero because a negative base with a fractional exponent gives NaN; those
  // cases are in the special-case table.
  for (float x : sweep(0.01f, 20, 150))
    for (float y : sweep(-12, 12, 150))
      worst = std::max(worst, ulps(::powf(x, y), static_cast<float>(std::pow(double{x}, double{y}))));
  EXPECT_LE(worst, 1) << "atan2f, hypotf, powf";
  // The angles physics and the camera use most, exactly where it matters.
  EXPECT_EQ(::sinf(0), 0.0f);
  EXPECT_EQ(::cosf(0), 1.0f);
  EXPECT_EQ(::expf(0), 1.0f);
  EXPECT_EQ(::logf(1), 0.0f);
  // These results are whole numbers that a float holds exactly, so the one unit of slack allowed
  // above does not apply.
  EXPECT_EQ(::exp2f(10), 1024.0f);
  EXPECT_EQ(::log2f(0.125f), -3.0f);
  EXPECT_EQ(::powf(2, 10), 1024.0f);
  EXPECT_EQ(::hypotf(3, 4), 5.0f);
}

TEST(PortableMath, TheStandardsSpecialCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
  struct Case {
    // Each row holds a call already made and the value it must give. Signs matter as much as size:
    // powf(-2, 2^25) is +inf because the exponent is even, while powf(-0, -3) is -inf because it
    // is odd.
    std::string what;
    float got, expected;
  } cases[] = {
      {"sinf(-0)", ::sinf(-0.0f), -0.0f},
      {"tanf(-0)", ::tanf(-0.0f), -0.0f},
      {"sinf(inf)", ::sinf(inf), nan},
      {"cosf(-inf)", ::cosf(-inf), nan},
      {"sinf(nan)", ::sinf(nan), nan},
      {"asinf(-0)", ::asinf(-0.0f), -0.0f},
      {"asinf(1)", ::asinf(1), halfPi},
      {"asinf(1.5)", ::asinf(1.5f), nan},
      {"acosf(-1)", ::acosf(-1), pi},
      {"acosf(1)", ::acosf(1), 0.0f},
      {"acosf(-2)", ::acosf(-2), nan},
      {"atanf(-inf)", ::atanf(-inf), -halfPi},
      {"atan2f(0, -0)", ::atan2f(0.0f, -0.0f), pi},
      {"atan2f(-0, -1)", ::atan2f(-0.0f, -1), -pi},
      {"atan2f(-0, 1)", ::atan2f(-0.0f, 1), -0.0f},
      {"atan2f(1, 0)", ::atan2f(1, 0), halfPi},
      {"atan2f(-1, inf)", ::atan2f(-1, inf), -0.0f},
      {"atan2f(1, -inf)", ::atan2f(1, -inf), pi},
      {"atan2f(inf, -inf)", ::atan2f(inf, -inf), static_cast<float>(3 * M_PI / 4)},
      {"atan2f(-inf, 2)", ::atan2f(-inf, 2), -halfPi},
      {"atan2f(nan, 1)", ::atan2f(nan, 1), nan},
      {"expf(-inf)", ::expf(-inf), 0.0f},
      {"expf(89)", ::expf(89), inf},
      {"expf(-104)", ::expf(-104), 0.0f},
      {"expf(-100) is subnormal", ::expf(-100), static_cast<float>(std::exp(-100.0))},
      {"exp2f(-149)", ::exp2f(-149), std::numeric_limits<float>::denorm_min()},
      {"logf(0)", ::logf(0), -inf},
      {"logf(-0)", ::logf(-0.0f), -inf},
      {"logf(-1)", ::logf(-1), nan},
      {"logf(inf)", ::logf(inf), inf},
      {"log2f(denorm_min)", ::log2f(std::numeric_limits<float>::denorm_min()), -149.0f},
      {"powf(nan, 0)", ::powf(nan, 0), 1.0f},
      {"powf(1, nan)", ::powf(1, nan), 1.0f},
      {"powf(-1, inf)", ::powf(-1, inf), 1.0f},
      {"powf(0.5, -inf)", ::powf(0.5f, -inf), inf},
      {"powf(2, -inf)", ::powf(2, -inf), 0.0f},
      {"powf(-0, -3)", ::powf(-0.0f, -3), -inf},
      {"powf(-0, -2)", ::powf(-0.0f, -2), inf},
      {"powf(-0, 3)", ::powf(-0.0f, 3), -0.0f},
      {"powf(0, 0.5)", ::powf(0.0f, 0.5f), 0.0f},
      {"powf(-inf, 3)", ::powf(-inf, 3), -inf},
      {"powf(-inf, -3)", ::powf(-inf, -3), -0.0f},
      {"powf(-inf, 2)", ::powf(-inf, 2), inf},
      {"powf(-2, 3)", ::powf(-2, 3), -8.0f},
      {"powf(-2, 0.5)", ::powf(-2, 0.5f), nan},
      {"powf(-2, 2^25)", ::powf(-2, 33554432.0f), inf},
      {"powf(10, 39)", ::powf(10, 39), inf},
      {"hypotf(inf, nan)", ::hypotf(inf, nan), inf},
      {"hypotf(nan, 1)", ::hypotf(nan, 1), nan},
      {"hypotf(3e38, 3e38)", ::hypotf(3e38f, 3e38f), inf},
  };
  for (const Case& c : cases) {
    // NaN is unequal even to itself and has many bit patterns, so only its being NaN is tested.
    // The other rows compare bits, so a 0 where -0 is due fails.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
    else
      EXPECT_EQ(bits(c.got), bits(c.expected)) << c.what << " = " << c.got << ", expected " << c.expected;
  }
  float s = 0, co = 0;
  ::sincosf(2.5f, &s, &co);
  // The combined call must agree with the separate functions to the last bit, or results would
  // depend on which of them a caller happens to use.
  EXPECT_EQ(bits(s), bits(::sinf(2.5f)));
  EXPECT_EQ(bits(co), bits(::cosf(2.5f)));
  // Far beyond any game angle the result is still a sine.
  EXPECT_LE(std::fabs(::sinf(1e30f)), 1.0f);
}

// A hash of every bit of many results. The desktop and the wasm build run this same test,
// so a function that rounds differently on one platform fails it there.
TEST(PortableMath, TheSameBitsOnEveryPlatform) {
  // Each result is xored in and the hash multiplied, wrapping at 64 bits, so the order counts too.
  // Adding, dropping or moving a call below changes the expected value, even if every function
  // still rounds the same.
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](float f) {
    h ^= bits(f);
    h *= 1099511628211ULL;
  };
  // One sweep over -10 to 10 feeds all the functions, shifted or scaled to fit: x / 10 stays
  // within -1 to 1 for asinf and acosf, and x + 10.5 stays positive for the logarithms and the
  // base of powf. That makes 4001 * 13 = 52013 results.
  for (float x : sweep(-10, 10, 4001)) {
    mix(::sinf(x)), mix(::cosf(x)), mix(::tanf(x)), mix(::atanf(x)), mix(::expf(x)), mix(::exp2f(x));
    mix(::asinf(x / 10)), mix(::acosf(x / 10)), mix(::atan2f(x, 10 - x)), mix(::hypotf(x, 1.5f));
    mix(::logf(x + 10.5f)), mix(::log2f(x + 10.5f)), mix(::powf(x + 10.5f, x / 3));
  }
  EXPECT_EQ(h, 0x756bc1c778cae84fULL) << std::hex << h;
}

TEST(PortableMath, EveryCallerInTheProcessBindsToThem) { EXPECT_TRUE(engine::math::portableMathInUse()); }

}  // namespace
