#pragma once
// Owns running routines and resumes them at their points of the frame.
// Engine-internal: game code uses Component::StartCoroutine.

#include <cstdint>
#include <vector>

#include "engine/core/function_ref.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace reach {

// A live routine as the tools show it.
struct PendingRoutine {
  RoutineHandle handle;
  ObjectHandle owner;
  WaitKind wait = WaitKind::None;  // None while it runs
  double resume_at = 0;            // Seconds: the game time it is due
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait; returns a null handle when it
  // finished (or was stopped) before waiting.
  RoutineHandle Start(Routine routine, ObjectHandle owner);
  void Stop(RoutineHandle handle);
  void StopOwnedBy(ObjectHandle owner);
  // Stops every routine whose owner matches, in one pass.
  template <class Pred>
  void StopOwnedIf(Pred&& owner_matches) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (!s.in_use || !owner_matches(s.owner)) continue;
      if (s.running) {
        s.stop_requested = true;
      } else {
        Release(i);
      }
    }
  }
  void StopAll();

  bool IsRunning(RoutineHandle handle) const;
  int ActiveCount() const { return active_count_; }
  // Every live routine of `owner`, in no particular order; stopped ones are
  // left out. Read-only: `visit` must not start or stop routines.
  void ForEachOwnedBy(ObjectHandle owner, FunctionRef<void(const PendingRoutine&)> visit) const;

  // Step 5: next-frame waits and due second waits.
  void ResumeFrameWaits(uint64_t frame, double now);
  // Step 9: end-of-frame waits.
  void ResumeEndOfFrameWaits();

  // Called by the awaiters (through the promise) when a routine suspends.
  void Suspend(uint32_t slot, WaitKind kind, double seconds);
  void SetClock(uint64_t frame, double now) {
    frame_ = frame;
    now_ = now;
  }

 private:
  struct Slot {
    Routine::Handle handle;
    ObjectHandle owner;
    uint32_t generation = 1;
    WaitKind wait = WaitKind::None;
    double resume_at = 0;
    uint64_t suspended_frame = 0;
    bool in_use = false;
    bool running = false;
    bool stop_requested = false;
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };

  void Resume(uint32_t slot);
  void Release(uint32_t slot);
  // Room in every list for each slot to wait or be freed at once.
  void Reserve(size_t slots);
  bool Valid(const Entry& e) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Entry> frame_waits_, end_waits_, scratch_;
  int active_count_ = 0;
  uint64_t frame_ = 0;
  double now_ = 0;
};

}  // namespace reach
