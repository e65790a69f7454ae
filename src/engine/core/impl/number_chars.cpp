/*
 * Reads and writes float and double as text in the style of from_chars and to_chars. The public
 * functions at the end forward to the standard library where libstdc++ offers the floating-point
 * forms, and otherwise to the portable versions above them. Portable reading first scans for the
 * end of the number, then hands a terminated copy of just that part to the C library. Portable
 * writing tries growing digit counts until the text reads back as the same value, then picks the
 * shorter of the fixed and scientific forms.
 */
#include "engine/core/number_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace reach {
namespace detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive `word` at p; its end, or null.
const char* Word(const char* p, const char* last, const char* word) {
  // The range has no terminator, so the end is tested before each read. Only the text is lowered,
  // so word must be given in lower case.
  for (; *word; ++word, ++p)
    if (p == last || Lower(*p) != *word) return nullptr;
  return p;
}

struct Scan {
  const char* end = nullptr;  // null: no number
  bool special = false;       // inf or nan
  bool nan = false;
  bool nonzero = false;  // a digit other than 0 in the significand
};

// The longest prefix from_chars's general format takes: an optional minus,
// then digits with at most one point and an optional exponent, or inf,
// infinity, nan, nan(chars). No sign plus, no spaces, no hex.
Scan ScanNumber(const char* first, const char* last) {
  Scan s;
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (const char* e = Word(p, last, "inf")) {
    // The longer word counts only when it is complete: "infinit" ends after "inf".
    const char* longer = Word(e, last, "inity");
    return {longer ? longer : e, true, false, false};
  }
  if (const char* e = Word(p, last, "nan")) {
    // The parenthesis belongs to the number only if it closes: "nan(1)" is taken whole, while
    // "nan(1" ends after "nan".
    if (e != last && *e == '(') {
      const char* q = e + 1;
      while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') e = q + 1;
    }
    return {e, true, true, false};
  }
  bool digits = false;
  for (; p != last && IsDigit(*p); ++p) {
    digits = true;
    // Lets the caller tell a written zero such as 0.00 from a value such as 1e-999 that became
    // zero in parsing.
    s.nonzero |= *p != '0';
  }
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && IsDigit(*p); ++p) {
      digits = true;
      s.nonzero |= *p != '0';
    }
  }
  // One digit on either side of the point is enough, so "5." and ".5" pass, while "-" and "."
  // leave end null.
  if (!digits) return s;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // A separate pointer looks ahead, and p moves only once an exponent digit is found: "2e+" is
    // read as 2 and ends at the e.
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  s.end = p;
  return s;
}

template <class T>
T Parse(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

template <class T>
std::from_chars_result FromCharsImpl(const char* first, const char* last, T& value) {
  const Scan s = ScanNumber(first, last);
  if (!s.end) return {first, std::errc::invalid_argument};
  // A non-null end means at least one character was matched, so first can be read even though the
  // range might have been empty.
  const bool negative = *first == '-';
  if (s.special) {
    const T v = s.nan ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
    value = negative ? -v : v;
    return {s.end, std::errc()};
  }
  // strtod wants a terminated string; numbers are short.
  const auto length = static_cast<size_t>(s.end - first);
  char small[96];
  std::string large;
  const char* text = small;
  // Strictly less leaves a byte for the terminator: 95 characters fit in small, 96 go to large.
  if (length < sizeof small) {
    std::memcpy(small, first, length);
    small[length] = '\0';
  } else {
    large.assign(first, length);
    text = large.c_str();
  }
  const T v = Parse<T>(text);
  // Written infinities have already returned, so an infinity here is overflow, and a zero from
  // nonzero digits is underflow. Either way value keeps its old contents, but the returned pointer
  // is past the number.
  if (std::isinf(v) || (v == 0 && s.nonzero)) return {s.end, std::errc::result_out_of_range};
  value = v;
  return {s.end, std::errc()};
}

template <class T>
std::to_chars_result ToCharsImpl(char* first, char* last, T value) {
  char out[64];
  size_t n = 0;
  if (std::isnan(value)) {
    n = static_cast<size_t>(
        std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan"));
  } else if (std::isinf(value)) {
    n = static_cast<size_t>(std::snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf"));
  } else if (value == 0) {
    n = static_cast<size_t>(std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0"));
  } else {
    // The fewest significant digits that read back as the same value.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char sci[48];
    int digits = 1;
    // The last count is not tested, because max_digits10 digits are enough for a round trip by
    // definition. The precision is digits - 1 since %e puts one digit before the point.
    for (; digits < kMaxDigits; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      if (Parse<T>(sci) == value) break;
    }
    // Printed again because a loop that runs out leaves sci with one digit too few.
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    // sci: [-]d[.ddd]e(+|-)XX; its digits and exponent make the fixed form.
    const char* p = sci;
    std::string sign = *p == '-' ? "-" : "";
    if (*p == '-') ++p;
    std::string mantissa;
    for (; *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    std::string fixed = sign;
    const int count = static_cast<int>(mantissa.size());
    // No digits fall after the point: 1500 gives "1.5e+03", so count is 2, exponent is 3 and 3 >=
    // 1. The text from %.0f carries its own minus, so it replaces the sign instead of following
    // it.
    if (exponent >= count - 1) {
      // An integer in fixed form is written exactly, past its shortest digits.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
      fixed = whole;
    } else if (exponent >= 0) {
      // 12.5 gives digits "125" and exponent 1, so the point goes after two digits.
      fixed += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               mantissa.substr(static_cast<size_t>(exponent + 1));
    } else {
      // 0.0015 gives digits "15" and exponent -3, so two zeros follow the point.
      fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    }
    const size_t sci_length = std::strlen(sci);
    // A tie goes to the fixed form: 10000 matches "1e+04" in length and stays, while 100000 is
    // longer than "1e+05" and loses.
    const std::string& best = fixed.size() <= sci_length ? fixed : std::string(sci);
    n = best.size();
    if (n >= sizeof out) return {last, std::errc::value_too_large};
    std::memcpy(out, best.data(), n);
  }
  // Checked before copying, so a range that is too small is left untouched. No terminator is added
  // on success.
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, out, n);
  return {first + n, std::errc()};
}

}  // namespace

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
  return FromCharsImpl(first, last, value);
}
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
  return FromCharsImpl(first, last, value);
}
std::to_chars_result PortableToChars(char* first, char* last, float value) {
  return ToCharsImpl(first, last, value);
}
std::to_chars_result PortableToChars(char* first, char* last, double value) {
  return ToCharsImpl(first, last, value);
}

}  // namespace detail

// libstdc++ says whether it has the floating-point forms; libc++ 13 lacks them.
#if defined(__GLIBCXX__) && defined(__cpp_lib_to_chars)
#define REACH_STD_FLOAT_CHARS 1
#else
#define REACH_STD_FLOAT_CHARS 0
#endif

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#if REACH_STD_FLOAT_CHARS
  return std::from_chars(first, last, value);
#else
  return detail::PortableFromChars(first, last, value);
#endif
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if REACH_STD_FLOAT_CHARS
  return std::from_chars(first, last, value);
#else
  return detail::PortableFromChars(first, last, value);
#endif
}

std::to_chars_result ToChars(char* first, char* last, float value) {
#if REACH_STD_FLOAT_CHARS
  return std::to_chars(first, last, value);
#else
  return detail::PortableToChars(first, last, value);
#endif
}

std::to_chars_result ToChars(char* first, char* last, double value) {
#if REACH_STD_FLOAT_CHARS
  return std::to_chars(first, last, value);
#else
  return detail::PortableToChars(first, last, value);
#endif
}

}  // namespace reach
