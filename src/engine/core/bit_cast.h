#pragma once
// std::bit_cast, which emscripten's libc++ 13 lacks; both compilers have the
// builtin it is made of.

#include <type_traits>

namespace reach {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace reach
