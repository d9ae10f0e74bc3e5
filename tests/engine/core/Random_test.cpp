/*
 * Checks the random generator, whose state sits behind static calls, so each test seeds it first
 * to get repeatable draws.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using engine::Random;

TEST(Random, SameSeedSameSequence) {
  Random::seed(42);
  std::vector<std::uint32_t> a;
  for (int i = 0; i < 8; ++i) a.push_back(Random::next());
  Random::seed(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::next(), a[static_cast<size_t>(i)]);
  Random::seed(43);
  EXPECT_NE(Random::next(), a[0]);
}

TEST(Random, BoundsAreInclusiveForFloatsAndExclusiveForIntegers) {
  Random::seed(7);
  std::set<int> seen;
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = Random::range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    const float v = Random::value();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const int k = Random::index(3);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 3u);
  // Of 20000 uniform draws about 20 fall below 0.001, and the fixed seed gives the same result on
  // each run.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  // No index lies below a count of 0, so the answer is 0; equal ends give that end.
  EXPECT_EQ(Random::index(0), 0);
  EXPECT_EQ(Random::range(5, 5), 5);
}

TEST(Random, HsvColourStaysInItsRanges) {
  Random::seed(3);
  for (int i = 0; i < 100; ++i) {
    const engine::Color c = Random::colorHSV(0, 1, 0, 0, 0.5f, 0.5f, 0.25f, 0.25f);
    // Zero saturation: a grey of value 0.5.
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
  }
}
