// The random source: fixed sequences, so a seed means the same run under
// every compiler and standard library, and ranges that keep their ends.

#include "engine/core/random.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

namespace reach {
namespace {

TEST(RandomSource, ASeedGivesTheSameNumbersEverywhere) {
  // SplitMix64's published first outputs for seed 0, then the mappings' own.
  RandomSource zero(0);
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454Full);

  RandomSource floats(7);
  EXPECT_EQ(floats.Range(-2.0f, 5.0f), 0.728808045f);
  EXPECT_EQ(floats.Range(-2.0f, 5.0f), -1.88248229f);
  EXPECT_EQ(floats.Range(-2.0f, 5.0f), 4.30532503f);

  RandomSource ints(7);
  for (int expected : {0, -3, 6, 2, 1}) EXPECT_EQ(ints.Range(-3, 7), expected);

  RandomSource again(7);
  again.Seed(0);
  EXPECT_EQ(again.Next(), 0xE220A8397B1DCDAFull) << "Seed restarts the sequence";
}

TEST(RandomSource, RangesStayInsideTheirEnds) {
  RandomSource random(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const float f = random.Range(3.0f, 7.0f);
    ASSERT_GE(f, 3.0f);
    ASSERT_LE(f, 7.0f);
    const int n = random.Range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    seen.insert(n);
    const double d = random.Double01();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(seen.size(), 5u) << "every integer of a small range comes up";

  struct Empty {
    int min, max;
  };
  for (const Empty& e : {Empty{4, 4}, Empty{4, 5}, Empty{5, 4}, Empty{INT_MIN, INT_MIN}})
    EXPECT_EQ(random.Range(e.min, e.max), e.min) << e.min << ".." << e.max;
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(random.Range(2.0f, 1.0f), 2.0f);
  for (int i = 0; i < 100; ++i) {
    const int wide = random.Range(INT_MIN, INT_MAX);  // the span overflows an int
    ASSERT_LT(wide, INT_MAX);
  }
}

}  // namespace
}  // namespace reach
