// The C library's float maths functions, one implementation for every platform (see the
// header). This file includes no maths header: the C library's declarations differ in
// whether they are noexcept (glibc's say noexcept, musl's do not), and the
// definitions below only need the compiler's sqrt, floor and fmod, which are exact
// operations on every platform. Built with -ffp-contract=off (engine/core/CMakeLists.txt).
#include "engine/core/PortableMath.h"

#include <cstdint>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPio2 = 1.57079632679489655800e+00;
constexpr double kPio4 = 7.85398163397448278999e-01;
constexpr double k2OverPi = 6.36619772367581382433e-01;
constexpr double kTwoPi = 6.28318530717958623200e+00;
// pi/2 in three parts of 33 bits: n * part is exact for |n| below 2^20.
constexpr double kPio2Part1 = 1.57079632673412561417e+00;
constexpr double kPio2Part2 = 6.07710050630396597660e-11;
constexpr double kPio2Part3 = 2.02226624871116645580e-21;
constexpr double kReduceLimit = 1.647e6;  // 2^20 * pi/2, a little less
// ln 2 in two parts: k * kLn2Hi is exact for the k an exponent of a float needs.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 7.07106781186547572737e-01;

double sqrtd(double x) { return __builtin_sqrt(x); }
double floord(double x) { return __builtin_floor(x); }
bool isNan(double x) { return __builtin_isnan(x); }
bool isInf(double x) { return __builtin_isinf(x); }
double absd(double x) { return x < 0 || (x == 0 && __builtin_signbit(x)) ? -x : x; }
double copySign(double magnitude, double sign) {
  const double m = absd(magnitude);
  return __builtin_signbit(sign) ? -m : m;
}
float nanf() { return __builtin_bit_cast(float, std::uint32_t{0x7fc00000u}); }
float inff() { return __builtin_bit_cast(float, std::uint32_t{0x7f800000u}); }

// 2^k as a double, exactly, for k in [-1022, 1023].
double pow2(int k) { return __builtin_bit_cast(double, static_cast<std::uint64_t>(k + 1023) << 52); }

// sin and cos of r in [-pi/4, pi/4] (a little beyond is fine): Taylor series to r^17 and
// r^16, under 1e-19 away from the true values.
double sinKernel(double r) {
  const double s = r * r;
  return r +
         r * s *
             (-1.0 / 6 +
              s * (1.0 / 120 +
                   s * (-1.0 / 5040 + s * (1.0 / 362880 + s * (-1.0 / 39916800 +
                                                               s * (1.0 / 6227020800.0 +
                                                                    s * (-1.0 / 1307674368000.0 +
                                                                         s * (1.0 / 355687428096000.0))))))));
}
double cosKernel(double r) {
  const double s = r * r;
  return 1 + s * (-0.5 +
                  s * (1.0 / 24 + s * (-1.0 / 720 +
                                       s * (1.0 / 40320 + s * (-1.0 / 3628800 +
                                                               s * (1.0 / 479001600.0 +
                                                                    s * (-1.0 / 87178291200.0 +
                                                                         s * (1.0 / 20922789888000.0))))))));
}

// x = q * pi/2 + r with r in about [-pi/4, pi/4]; the quarter q modulo 4.
struct Reduced {
  double r;
  int q;
};
Reduced reduce(double x) {
  if (absd(x) > kReduceLimit) x = __builtin_fmod(x, kTwoPi);
  const double n = floord(x * k2OverPi + 0.5);
  const double r = ((x - n * kPio2Part1) - n * kPio2Part2) - n * kPio2Part3;
  return {r, static_cast<int>(static_cast<std::int64_t>(n) & 3)};
}

void sinCos(double x, double& s, double& c) {
  const Reduced v = reduce(x);
  const double ks = sinKernel(v.r), kc = cosKernel(v.r);
  switch (v.q) {
    case 0:
      s = ks;
      c = kc;
      break;
    case 1:
      s = kc;
      c = -ks;
      break;
    case 2:
      s = -ks;
      c = -kc;
      break;
    default:
      s = -kc;
      c = ks;
      break;
  }
}

// e^x for x in the range a float result needs (about -110 to 100).
double expd(double x) {
  const double k = floord(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
  // Taylor series to r^14: under 1e-17 relative.
  const double p =
      1 +
      r * (1 +
           r * (1.0 / 2 +
                r * (1.0 / 6 +
                     r * (1.0 / 24 +
                          r * (1.0 / 120 +
                               r * (1.0 / 720 +
                                    r * (1.0 / 5040 +
                                         r * (1.0 / 40320 +
                                              r * (1.0 / 362880 +
                                                   r * (1.0 / 3628800 +
                                                        r * (1.0 / 39916800 +
                                                             r * (1.0 / 479001600.0 +
                                                                  r * (1.0 / 6227020800.0 +
                                                                       r * (1.0 / 87178291200.0))))))))))))));
  const int ki = static_cast<int>(k);
  // Halves keep 2^k within a double's normal exponents at both ends.
  return p * pow2(ki / 2) * pow2(ki - ki / 2);
}

// ln x split as e * ln 2 + ln m, for a finite x above 0 (any float is a normal double).
struct Log {
  double e;
  double lnM;
};
Log logParts(double x) {
  const std::uint64_t bits = __builtin_bit_cast(std::uint64_t, x);
  int e = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
  double m = __builtin_bit_cast(double, (bits & 0x000fffffffffffffULL) | 0x3fe0000000000000ULL);  // [0.5, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  // ln m = 2 atanh f with f = (m - 1) / (m + 1), |f| <= 0.1716: series to f^21.
  const double f = (m - 1) / (m + 1), s = f * f;
  const double series =
      1 +
      s * (1.0 / 3 +
           s * (1.0 / 5 +
                s * (1.0 / 7 +
                     s * (1.0 / 9 +
                          s * (1.0 / 11 +
                               s * (1.0 / 13 +
                                    s * (1.0 / 15 + s * (1.0 / 17 + s * (1.0 / 19 + s * (1.0 / 21))))))))));
  return {static_cast<double>(e), 2 * f * series};
}
double logd(double x) {
  const Log l = logParts(x);
  return l.e * kLn2Hi + (l.e * kLn2Lo + l.lnM);
}

// atan t for any finite t: three half-angle steps, atan a = 2 atan(a / (1 + sqrt(1 + a^2))),
// bring |t| <= 1 down to 0.0985, where the series to t^17 is under 1e-17 away.
double atand(double t) {
  const bool invert = absd(t) > 1;
  double a = invert ? 1 / t : t;
  for (int i = 0; i < 3; ++i) a = a / (1 + sqrtd(1 + a * a));
  const double s = a * a;
  const double series =
      1 +
      s * (-1.0 / 3 +
           s * (1.0 / 5 +
                s * (-1.0 / 7 +
                     s * (1.0 / 9 + s * (-1.0 / 11 + s * (1.0 / 13 + s * (-1.0 / 15 + s * (1.0 / 17))))))));
  const double r = 8 * a * series;
  return invert ? copySign(kPio2, t) - r : r;
}

bool isInteger(float y) { return static_cast<double>(y) == floord(y); }
// An odd integer (floats from 2^24 up are all even).
bool isOdd(float y) {
  return isInteger(y) && absd(y) < 16777216.0 && (static_cast<std::int64_t>(y) & 1) != 0;
}

}  // namespace

extern "C" {

float sinf(float x) {
  if (isNan(x) || isInf(x)) return nanf();
  if (x == 0) return x;  // keeps the sign of a zero
  double s, c;
  sinCos(x, s, c);
  return static_cast<float>(s);
}

float cosf(float x) {
  if (isNan(x) || isInf(x)) return nanf();
  double s, c;
  sinCos(x, s, c);
  return static_cast<float>(c);
}

void sincosf(float x, float* s, float* c) {
  if (isNan(x) || isInf(x)) {
    *s = *c = nanf();
    return;
  }
  double ds, dc;
  sinCos(x, ds, dc);
  *s = x == 0 ? x : static_cast<float>(ds);
  *c = static_cast<float>(dc);
}

float tanf(float x) {
  if (isNan(x) || isInf(x)) return nanf();
  if (x == 0) return x;
  const Reduced v = reduce(x);
  const double s = sinKernel(v.r), c = cosKernel(v.r);
  return static_cast<float>((v.q & 1) ? -c / s : s / c);
}

float atanf(float x) {
  if (isNan(x)) return x;
  if (isInf(x)) return static_cast<float>(copySign(kPio2, x));
  return static_cast<float>(atand(x));
}

float atan2f(float y, float x) {
  if (isNan(x) || isNan(y)) return nanf();
  const double dy = y, dx = x;
  const bool xNegative = __builtin_signbit(dx);
  if (dy == 0) return static_cast<float>(xNegative ? copySign(kPi, dy) : dy);
  if (dx == 0) return static_cast<float>(copySign(kPio2, dy));
  if (isInf(dx)) {
    if (isInf(dy)) return static_cast<float>(copySign(xNegative ? 3 * kPio4 : kPio4, dy));
    return static_cast<float>(xNegative ? copySign(kPi, dy) : copySign(0.0, dy));
  }
  if (isInf(dy)) return static_cast<float>(copySign(kPio2, dy));
  const double base = atand(absd(dy) / absd(dx));
  return static_cast<float>(copySign(xNegative ? kPi - base : base, dy));
}

float asinf(float x) {
  const double d = x;
  if (isNan(d) || absd(d) > 1) return nanf();
  if (absd(d) == 1) return static_cast<float>(copySign(kPio2, d));
  return static_cast<float>(atand(d / sqrtd((1 - d) * (1 + d))));
}

float acosf(float x) {
  const double d = x;
  if (isNan(d) || absd(d) > 1) return nanf();
  if (d == -1) return static_cast<float>(kPi);
  return static_cast<float>(2 * atand(sqrtd((1 - d) / (1 + d))));
}

float expf(float x) {
  if (isNan(x)) return x;
  if (x > 100) return inff();
  if (x < -110) return 0.0f;
  return static_cast<float>(expd(x));
}

float exp2f(float x) {
  if (isNan(x)) return x;
  if (x > 130) return inff();
  if (x < -160) return 0.0f;
  // x = k + r exactly, so whole powers of two come out exact.
  const double k = floord(static_cast<double>(x) + 0.5), r = x - k;
  const int ki = static_cast<int>(k);
  return static_cast<float>(expd(r * kLn2) * pow2(ki / 2) * pow2(ki - ki / 2));
}

float logf(float x) {
  if (isNan(x)) return x;
  if (x < 0) return nanf();
  if (x == 0) return -inff();
  if (isInf(x)) return x;
  return static_cast<float>(logd(x));
}

float log2f(float x) {
  if (isNan(x)) return x;
  if (x < 0) return nanf();
  if (x == 0) return -inff();
  if (isInf(x)) return x;
  const Log l = logParts(x);
  return static_cast<float>(l.e + l.lnM * kInvLn2);
}

float powf(float x, float y) {
  const double dx = x, dy = y;
  if (dy == 0 || dx == 1) return 1.0f;
  if (isNan(dx) || isNan(dy)) return nanf();
  if (isInf(dy)) {
    const double ax = absd(dx);
    if (ax == 1) return 1.0f;
    return (ax > 1) == (dy > 0) ? inff() : 0.0f;
  }
  const bool odd = isOdd(y);
  if (dx == 0 || isInf(dx)) {
    // 0^y and inf^y: a zero or an infinity, negative for a negative base and an odd y.
    const bool big = (dx == 0) == (dy < 0);
    const double magnitude = big ? static_cast<double>(inff()) : 0.0;
    return static_cast<float>(odd && __builtin_signbit(dx) ? -magnitude : magnitude);
  }
  if (dx < 0 && !isInteger(y)) return nanf();
  const double t = dy * logd(absd(dx));
  double r = t > 100 ? static_cast<double>(inff()) : t < -110 ? 0.0 : expd(t);
  if (dx < 0 && odd) r = -r;
  return static_cast<float>(r);
}

float hypotf(float x, float y) {
  const double dx = x, dy = y;
  if (isInf(dx) || isInf(dy)) return inff();
  if (isNan(dx) || isNan(dy)) return nanf();
  return static_cast<float>(sqrtd(dx * dx + dy * dy));
}

}  // extern "C"

namespace engine::math {

bool portableMathInUse() {
#if defined(__EMSCRIPTEN__)
  // One static link: these definitions or a duplicate symbol error.
  return true;
#else
  const char* names[] = {"sinf",   "cosf", "tanf",  "sincosf", "asinf", "acosf", "atanf",
                         "atan2f", "expf", "exp2f", "logf",    "log2f", "powf",  "hypotf"};
  void* const mine[] = {
      reinterpret_cast<void*>(&sinf),    reinterpret_cast<void*>(&cosf),   reinterpret_cast<void*>(&tanf),
      reinterpret_cast<void*>(&sincosf), reinterpret_cast<void*>(&asinf),  reinterpret_cast<void*>(&acosf),
      reinterpret_cast<void*>(&atanf),   reinterpret_cast<void*>(&atan2f), reinterpret_cast<void*>(&expf),
      reinterpret_cast<void*>(&exp2f),   reinterpret_cast<void*>(&logf),   reinterpret_cast<void*>(&log2f),
      reinterpret_cast<void*>(&powf),    reinterpret_cast<void*>(&hypotf)};
  for (int i = 0; i < 14; ++i)
    if (dlsym(RTLD_DEFAULT, names[i]) != mine[i]) return false;
  return true;
#endif
}

}  // namespace engine::math
