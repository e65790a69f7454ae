#pragma once
// C++20 coroutines under one name for every standard library the engine is
// built with: emscripten's libc++ 13 has them only as
// <experimental/coroutine>, which its clang accepts under -std=c++20.

#if __has_include(<coroutine>)
#include <coroutine>
namespace reach {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace reach {
namespace coro = std::experimental;
}
#endif
