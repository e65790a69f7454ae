#pragma once
// std::from_chars and std::to_chars for every arithmetic type. Emscripten's
// libc++ 13 has only the integer ones; where the library has floats too
// (libstdc++ 12) these forward to it, else to the portable forms below,
// which give the same results: general format, the "C" locale, shortest
// round-trip output.

#include <charconv>
#include <concepts>
#include <system_error>

namespace reach {

template <std::integral T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, int base = 10) {
  return std::from_chars(first, last, value, base);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);

namespace detail {
// Built everywhere so tests hold them to the standard library's answers.
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
std::to_chars_result PortableToChars(char* first, char* last, float value);
std::to_chars_result PortableToChars(char* first, char* last, double value);
}  // namespace detail

}  // namespace reach
