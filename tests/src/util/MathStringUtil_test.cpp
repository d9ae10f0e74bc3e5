// Scalar, noise, rotation and signed-angle maths; word and path splitting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/util/MathUtil.h"
#include "src/util/StringExtend.h"
#include "src/util/StringUtil.h"
#include "support/EngineHarness.h"
#include "tests/src/util/MessageCapture.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Checks the scalar, noise, rotation and angle helpers of MathUtil, then the text splitters of
// StringUtil and StringExtend. The tests share no state and can run in any order. Several of them
// walk a table of inputs and expected results, and stream the input into the failure message so
// that a broken row can be told from its neighbours. One test builds an engine scene, because
// relative rotation is read from live transforms; the others call the helpers on plain values.
TEST(MathUtilTest, MapAndSaturate) {
  EXPECT_FLOAT_EQ(MathUtil::Map(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(MathUtil::Map(-5, 0, 10, 0, 100), -50);  // no clamping
  // The output range may run downwards: 2 lies halfway between 1 and 3, so the result is halfway
  // from 10 to 0.
  EXPECT_FLOAT_EQ(MathUtil::Map(2, 1, 3, 10, 0), 5);
  // An input range of zero width divides by zero. 5 lies off the range, so the result is infinite;
  // 1 lies on it, and 0/0 gives NaN on the next line.
  EXPECT_TRUE(std::isinf(MathUtil::Map(5, 1, 1, 0, 100)));
  EXPECT_TRUE(std::isnan(MathUtil::Map(1, 1, 1, 0, 100)));
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f}})
    EXPECT_EQ(MathUtil::Saturate(in), out) << in;
}

TEST(MathUtilTest, PerlinVolumeIsSmoothDeterministicNoiseAroundOneHalf) {
  // On the integer lattice Perlin noise is 0, which maps to one half.
  EXPECT_FLOAT_EQ(MathUtil::PerlinNoise(3, -2), 0.5f);
  EXPECT_FLOAT_EQ(MathUtil::PerlinVolume({0, 0, 0}, 1, 4), 0.5f);
  // Both start at the far end of the expected range, so the first sample inside it replaces them.
  float low = 1, high = 0;
  for (int i = 0; i < 400; ++i) {
    // Unequal steps, one of them negative, take the walk through many different lattice cells and
    // through negative coordinates.
    const Vec3 p(i * 0.37f, i * 0.11f, i * -0.23f);
    const float v = MathUtil::PerlinVolume(p, 0.8f, 12);
    EXPECT_EQ(v, MathUtil::PerlinVolume(p, 0.8f, 12));
    low = std::min(low, v);
    high = std::max(high, v);
    EXPECT_NEAR(MathUtil::PerlinVolume(p + Vec3(0.001f), 0.8f, 12), v, 0.01f) << i;  // continuous
  }
  EXPECT_GT(low, 0.0f);
  EXPECT_LT(high, 1.0f);
  EXPECT_GT(high - low, 0.1f);  // it does vary
  // The same point and scale with another last argument must give another value.
  EXPECT_NE(MathUtil::PerlinVolume({0.3f, 0.6f, 0.2f}, 1, 1),
            MathUtil::PerlinVolume({0.3f, 0.6f, 0.2f}, 1, 2));
  // Fixed across runs and machines: values written down once.
  EXPECT_FLOAT_EQ(MathUtil::PerlinNoise(0.5f, 0.25f), 0.461181641f);
  EXPECT_FLOAT_EQ(MathUtil::PerlinVolume({0.3f, 0.6f, 0.2f}, 1, 1), 0.533683598f);
  EXPECT_FLOAT_EQ(MathUtil::PerlinVolume({1.7f, -2.2f, 3.1f}, 0.5f, 42), 0.4274652f);
}

TEST(MathUtilTest, RotateVector2TurnsCounterClockwise) {
  struct Case {
    Vec2 in;
    float angle;
    Vec2 out;
  };
  // Angles are in degrees. Turning (0, 2) by 90 gives (-2, 0); the comparison needs a tolerance
  // because the cosine of 90 degrees is not exactly 0 in floating point.
  for (const Case& c : {Case{{1, 0}, 90, {0, 1}}, Case{{1, 0}, -90, {0, -1}}, Case{{0, 2}, 90, {-2, 0}},
                        Case{{1, 1}, 180, {-1, -1}}, Case{{3, 4}, 0, {3, 4}}}) {
    const Vec2 r = MathUtil::RotateVector2(c.in, c.angle);
    EXPECT_NEAR(r.x, c.out.x, 1e-5f) << c.angle;
    EXPECT_NEAR(r.y, c.out.y, 1e-5f) << c.angle;
  }
}

TEST(MathUtilTest, FindRelativeRotationIsFromTimesInverseTo) {
  testing_support::EngineHarness e;
  engine::Object& a = e.activeScene().createObject("A");
  engine::Object& b = e.activeScene().createObject("B");
  a.transform().setEulerAngles({0, 90, 0});
  b.transform().setEulerAngles({30, 0, 0});
  // The order of the factors matters, since quaternion products do not commute. The two turns are
  // about different axes, so a swapped product would give another rotation and fail.
  const Quat expected = a.transform().rotation() * glm::inverse(b.transform().rotation());
  EXPECT_NEAR(engine::math::angle(MathUtil::FindRelativeRotation(a.transform(), b.transform()), expected), 0,
              1e-3f);
  // A transform relative to itself gives the identity, written here with w first.
  EXPECT_NEAR(
      engine::math::angle(MathUtil::FindRelativeRotation(a.transform(), a.transform()), Quat(1, 0, 0, 0)), 0,
      1e-3f);
}

TEST(MathUtilTest, SignedAngleTable) {
  struct Case {
    Vec3 target;
    float angle;
    // Tells -0 from +0, which compare as equal and so pass the tolerance check either way.
    bool negativeZero;
  };
  // Positive angles lie towards +X and negative ones towards -X. A target straight behind gives
  // -180, not 180.
  const Case cases[] = {
      {{1, 0, 1}, 45, false},   {{-1, 0, 1}, -45, false},  {{1, 0, 0}, 90, false},
      {{-1, 0, 0}, -90, false}, {{0, 0, -1}, -180, false}, {{0, 0, 5}, 0, true},
      {{0, 3, 0}, 0, false},    {{0, 0, 0}, 0, false},     {{1, 7, 1}, 45, false},  // height does not count
  };
  const TransformData pose;
  for (const Case& c : cases) {
    const float a = MathUtil::GetSignedAngle(pose, c.target);
    EXPECT_NEAR(a, c.angle, 1e-3f) << c.target.x << "," << c.target.y << "," << c.target.z;
    if (c.angle == 0) {
      EXPECT_EQ(std::signbit(a), c.negativeZero) << c.target.x << "," << c.target.y << "," << c.target.z;
    }
  }
  // The pose's own frame: turned a quarter to the right and moved, the world's +X is ahead.
  const TransformData turned({5, 0, 5}, engine::math::euler({0, 90, 0}));
  // From (5, 0, 5) the target is offset by (5, 0, 0), straight ahead. The next offset, (0, 0, -5),
  // is on the right of a pose facing +X, hence 90.
  EXPECT_NEAR(MathUtil::GetSignedAngle(turned, {10, 0, 5}), 0, 1e-3f);
  EXPECT_NEAR(MathUtil::GetSignedAngle(turned, {5, 0, 0}), 90, 1e-3f);
  EXPECT_NEAR(MathUtil::GetSignedAngle(turned, {5, 0, 10}), -90, 1e-3f);
}

TEST(StringUtilTest, WordSplit) {
  struct Case {
    const char* in;
    const char* kept;      // WordSplit(str)
    const char* upper;     // WordSplit(str, true)
    const char* notUpper;  // WordSplit(str, false)
  };
  // A space goes in where a lower-case ASCII letter meets a capital. A capital, a digit or the
  // last byte of a UTF-8 letter before the capital gives no break, so "ABCValue" and "a1B" stay
  // whole. Upper-casing touches just the first character, and leaves an underscore as it is.
  const Case cases[] = {
      {"myFieldName", "my Field Name", "My Field Name", "my Field Name"},
      {"ABCValue", "ABCValue", "ABCValue", "ABCValue"},
      {"MaxLife", "Max Life", "Max Life", "Max Life"},
      {"", "", "", ""},
      {"x", "x", "X", "x"},
      {"already split", "already split", "Already split", "already split"},
      {"a1B", "a1B", "A1B", "a1B"},
      {"_privateField", "_private Field", "_private Field", "_private Field"},
      {"caf\xc3\xa9Noir", "caf\xc3\xa9Noir", "Caf\xc3\xa9Noir", "caf\xc3\xa9Noir"},
  };
  for (const Case& c : cases) {
    // Leaving out the second argument must act like passing false: the two columns agree in every
    // row.
    EXPECT_EQ(StringUtil::WordSplit(c.in), c.kept) << '"' << c.in << '"';
    EXPECT_EQ(StringUtil::WordSplit(c.in, true), c.upper) << '"' << c.in << '"';
    EXPECT_EQ(StringUtil::WordSplit(c.in, false), c.notUpper) << '"' << c.in << '"';
  }
}

TEST(StringUtilTest, ToPathArraySplitsAtEverySeparatorAndDropsEmptyPieces) {
  using Pieces = std::vector<std::string>;
  struct Case {
    const char* in;
    Pieces out;
  };
  // The dot separates too, so a file's extension becomes a piece of its own. Neighbouring, leading
  // and trailing separators would give empty pieces, and these are dropped.
  const Case cases[] = {
      {"Assets/Models\\rock.obj", {"Assets", "Models", "rock", "obj"}},
      {"//a..b\\\\c/", {"a", "b", "c"}},
      {"", {}},
      {"./\\", {}},
      {"plain", {"plain"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtil::ToPathArray(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(StringExtend::ToPathArray(c.in), c.out) << '"' << c.in << '"';
  }
  EXPECT_EQ(StringUtil::defaultPathSeparators, (std::array<char, 3>{'.', '/', '\\'}));
}

TEST(StringExtendTest, ShowIf) {
  EXPECT_EQ(StringExtend::ShowIf("(locked)", true), "(locked)");
  EXPECT_EQ(StringExtend::ShowIf("(locked)", false), "");
}

}  // namespace
}  // namespace game
