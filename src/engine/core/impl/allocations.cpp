/*
 * Keeps the process-wide allocation tally: while counting is on, the operator new hook calls
 * detail::Count, which adds one and then calls the observer, if one is set.
 */
#include "engine/core/allocations.h"

namespace reach::Allocations {
namespace detail {
// Constant-initialised, so the hook may use them before any constructor runs.
constinit std::atomic<bool> g_counting{false};
namespace {
constinit std::atomic<bool> g_available{false};
constinit std::atomic<uint64_t> g_count{0};
constinit std::atomic<void (*)()> g_observer{nullptr};
}  // namespace

void Count() {
  g_count.fetch_add(1, std::memory_order_relaxed);
  if (void (*observer)() = g_observer.load(std::memory_order_relaxed)) {
    // Counting is off while the observer runs, so an allocation made by it is not counted and does
    // not lead back into this function without end.
    g_counting.store(false, std::memory_order_relaxed);
    observer();
    g_counting.store(true, std::memory_order_relaxed);
  }
}

void MarkAvailable() { g_available.store(true); }
}  // namespace detail

bool Available() { return detail::g_available.load(); }
void SetCounting(bool on) { detail::g_counting.store(on, std::memory_order_relaxed); }
bool counting() { return detail::g_counting.load(std::memory_order_relaxed); }
uint64_t Count() { return detail::g_count.load(std::memory_order_relaxed); }
void SetObserver(void (*observer)()) { detail::g_observer.store(observer); }

}  // namespace reach::Allocations
