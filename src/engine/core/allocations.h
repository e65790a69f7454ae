#pragma once
// Counts heap allocations (global operator new) of the whole process, for
// the allocation test, the level bench and the window's frame overlay. A
// program opts in by linking reach::allocation_hook, which replaces operator
// new; the others read Available() false and a count of 0. While counting is
// off the hook costs one relaxed load per allocation, while on an atomic add.

#include <atomic>
#include <cstdint>

namespace reach::Allocations {

// Whether this program links the hook.
bool Available();
void SetCounting(bool on);
bool counting();
// Allocations counted so far, from every thread.
uint64_t Count();
// Called at each counted allocation (where it came from: a backtrace), with
// counting off during the call. Null for none.
void SetObserver(void (*observer)());

namespace detail {
extern std::atomic<bool> g_counting;
void Count();  // the hook's: one allocation while counting
void MarkAvailable();
}  // namespace detail

}  // namespace reach::Allocations
