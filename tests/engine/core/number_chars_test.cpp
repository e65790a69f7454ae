// The portable number forms (the web build's) against libstdc++'s, which the
// native build uses: both builds must read content and print fields alike.
#include "engine/core/number_chars.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/bit_cast.h"

namespace reach {
namespace {

// Reads the same text with both implementations and compares the error code, the stopping point
// and the value. The stopping point matters on success too: "1.5 trailing" gives 1.5 and stops at
// offset 3.
template <class T>
void ExpectSameRead(const std::string& text) {
  SCOPED_TRACE(text);
  const char* first = text.data();
  const char* last = first + text.size();
  T want = T(-7), got = T(-7);  // untouched on failure
  const auto a = std::from_chars(first, last, want);
  const auto b = detail::PortableFromChars(first, last, got);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_EQ(a.ptr - first, b.ptr - first);
  // NaN differs from itself and its payload bits may vary, so just the sign is compared.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got));
    EXPECT_EQ(std::signbit(want), std::signbit(got));
  } else {
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // Compares bits, since == would accept 0 for -0.
    EXPECT_EQ(BitCast<Bits>(want), BitCast<Bits>(got));
  }
}

TEST(NumberCharsTest, ReadsAsTheStandardLibraryDoes) {
  const std::vector<std::string> cases = {
      // plain, signs, points, exponents
      "0", "-0", "1", "1.5", "-2.25", ".5", "5.", "-.5", "0.1", "3.14159265358979323846", "1e10",
      "1E-3", "2.5e+7", "1e", "1e+", "1e-x", "7e0005",
      // what from_chars refuses or stops before
      "+1", " 1", "", "-", ".", "e5", "0x1p3", "1,5", "--1", "1..2", "abc",
      // specials
      "inf", "-INF", "infinity", "Infinit", "nan", "-nan", "NaN(123_x)", "nan(", "nan(1",
      // range: over, under, subnormal, the edges
      "1e39", "-1e39", "1e-50", "1e-400", "1e400", "0e-999", "0.000e999", "3.4028235e38",
      "1.17549435e-38", "1.4e-45", "2.2250738585072014e-308", "4.9e-324", "1.7976931348623157e308",
      // halfway and long digit strings
      "16777217", "9007199254740993", "0.1000000000000000055511151231257827",
      "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
      "1234567890.5",
      "1.5 trailing", "2x"};
  // Reading each text at both widths makes one case test different things: 1e39 is out of range
  // for float but an ordinary double, and 16777217 (2^24 + 1) is halfway between two floats but
  // exact as a double.
  for (const std::string& c : cases) {
    ExpectSameRead<float>(c);
    ExpectSameRead<double>(c);
  }
}

// Returns the written text, or "error" on failure, so two failing implementations compare equal
// and a single failing one does not. The characters written are not null-terminated; r.ptr marks
// their end.
template <class T>
std::string Write(T value, bool portable, size_t room = 64) {
  std::string buffer(room, '\0');
  const auto r = portable ? detail::PortableToChars(buffer.data(), buffer.data() + room, value)
                          : std::to_chars(buffer.data(), buffer.data() + room, value);
  if (r.ec != std::errc()) return "error";
  return std::string(buffer.data(), r.ptr);
}

template <class T>
void ExpectSameWrite(T value) {
  SCOPED_TRACE(value);
  EXPECT_EQ(Write(value, false), Write(value, true));
}

// The shorter form wins: 100 takes three characters against five for 1e+02, so it stays fixed,
// while 1e-5 takes seven as 0.00001 and five as 1e-05, so it turns scientific.
TEST(NumberCharsTest, WritesTheShortestFormAsTheStandardLibraryDoes) {
  using F = std::numeric_limits<float>;
  using D = std::numeric_limits<double>;
  // The fixed-or-scientific choice turns on length: around 1e-5 and 1e16
  // either can win, and a tie goes to fixed.
  const std::vector<double> doubles = {0.0,
                                       -0.0,
                                       1,
                                       -1,
                                       0.5,
                                       0.1,
                                       1.0 / 3,
                                       100,
                                       1e15,
                                       1e16,
                                       1e17,
                                       1e21,
                                       1e22,
                                       1e23,
                                       123e20,
                                       1e-4,
                                       1e-5,
                                       1e-6,
                                       1.5e-5,
                                       12345e-9,
                                       5e-324,
                                       D::max(),
                                       D::min(),
                                       D::denorm_min(),
                                       D::infinity(),
                                       -D::infinity(),
                                       D::quiet_NaN(),
                                       9007199254740993.0,
                                       0.3,
                                       2.5e-7,
                                       123456789,
                                       1234567890123456789.0};
  for (double d : doubles) {
    ExpectSameWrite(d);
    ExpectSameWrite(static_cast<float>(d));
  }
  for (float f : {F::max(), F::min(), F::denorm_min(), 16777216.f, 123456792.f, 1e-7f, 3e-5f})
    ExpectSameWrite(f);
  // Random bit patterns reach every exponent and digit count.
  std::mt19937_64 random(12345);
  // The generator's seed is fixed, so a failing pattern comes up again on the next run.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    // The 64 bits serve as one double and their low half as one float. Infinities, NaNs and
    // subnormals can turn up among them.
    ExpectSameWrite(BitCast<double>(bits));
    ExpectSameWrite(BitCast<float>(static_cast<uint32_t>(bits)));
    // Stops at the first mismatch to keep the report short. A failure in the lists above counts
    // too and ends this loop after one pass.
    if (HasFailure()) break;
  }
}

TEST(NumberCharsTest, ReportsARangeTooSmall) {
  char two[2];
  // "1.5" needs three characters and there is room for two.
  EXPECT_EQ(detail::PortableToChars(two, two + 2, 1.5f).ec, std::errc::value_too_large);
  // "25" fills the range exactly, which must succeed: no room is kept for a terminator.
  EXPECT_EQ(std::string(two, detail::PortableToChars(two, two + 2, 25.0).ptr), "25");
}

TEST(NumberCharsTest, RoundTripsThroughTheBuildsForms) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-1e6f, 1e6f);
  for (int i = 0; i < 2000; ++i) {
    const float f = any(random);
    char buffer[32];
    // ToChars and FromChars are the forms the build itself uses, in contrast to the tests above,
    // which name an implementation.
    const auto w = ToChars(buffer, buffer + sizeof buffer, f);
    float back = 0;
    const auto r = FromChars(buffer, w.ptr, back);
    ASSERT_EQ(r.ec, std::errc());
    // Exact equality is intended: the shortest form still has enough digits to identify this one
    // float, so any difference is an error and not rounding.
    ASSERT_EQ(back, f) << std::string(buffer, w.ptr);
  }
}

}  // namespace
}  // namespace reach
