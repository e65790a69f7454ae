#pragma once
// Routines on C++20 coroutines. A component starts one with StartCoroutine;
// inside, `co_await` one of the waits below. All resume on the main thread at
// fixed points of the frame:
//
//   co_await WaitForNextFrame{};     step 5 of the next frame
//   co_await WaitForSeconds{2.0f};   step 5 of the first later frame at which
//                                    game time has advanced by 2 s
//   co_await WaitForEndOfFrame{};    step 9 of this frame (after LateUpdate)
//
// A routine ends when its body returns, when it is stopped, or when its
// component's object is deactivated or destroyed.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace reach {

class RoutineScheduler;

namespace detail {
// Routine frames come from pooled blocks that are used again once a routine
// ends, so starting one in play (an object switched on) allocates nothing.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
// Fills the pool once per process (the scheduler does, as a world is made).
void ReserveRoutineFrames();
}  // namespace detail

struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsNull() const { return generation == 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;

    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::FreeRoutineFrame(frame, size);
    }

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Hands the coroutine to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, EndOfFrame };

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds);
}

struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

// Game time, measured from the moment of the wait.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendRoutine(h, WaitKind::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendRoutine(h, WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

}  // namespace reach
