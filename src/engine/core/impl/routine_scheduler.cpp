#include "engine/core/routine_scheduler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace reach {

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds) {
  auto& p = h.promise();
  if (!p.scheduler) {
    // Its owner's Routine still destroys the frame; it just never resumes.
    Log::EngineError("routine: a Routine waited without StartCoroutine; it never resumes");
    return;
  }
  p.scheduler->Suspend(p.slot, kind, seconds);
}
}  // namespace detail

// Room for a level's routines, so a steady frame never grows the lists.
RoutineScheduler::RoutineScheduler() {
  Reserve(64);
  detail::ReserveRoutineFrames();
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Reserve(size_t slots) {
  // A routine sits in at most one wait list; scratch_ trades buffers with both.
  slots_.reserve(slots);
  free_.reserve(slots);
  frame_waits_.reserve(slots);
  end_waits_.reserve(slots);
  scratch_.reserve(slots);
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectHandle owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // Grown here, with the slots, rather than when the new one first waits.
    if (slots_.size() == slots_.capacity()) Reserve(slots_.size() * 2);
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.handle = h;
  s.owner = owner;
  s.wait = WaitKind::None;
  s.in_use = true;
  s.running = false;
  s.stop_requested = false;
  h.promise().scheduler = this;
  h.promise().slot = index;
  ++active_count_;
  const RoutineHandle handle{index, s.generation};
  Resume(index);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  return h.index < slots_.size() && slots_[h.index].in_use &&
         slots_[h.index].generation == h.generation && !slots_[h.index].stop_requested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Slot& s = slots_[h.index];
  if (s.running) {
    s.stop_requested = true;  // destroyed when it next suspends
  } else {
    Release(h.index);
  }
}

void RoutineScheduler::ForEachOwnedBy(ObjectHandle owner,
                                      FunctionRef<void(const PendingRoutine&)> visit) const {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (!s.in_use || s.stop_requested || s.owner != owner) continue;
    visit(PendingRoutine{{i, s.generation}, s.owner, s.wait, s.resume_at});
  }
}

void RoutineScheduler::StopOwnedBy(ObjectHandle owner) {
  StopOwnedIf([owner](ObjectHandle h) { return h == owner; });
}

void RoutineScheduler::StopAll() {
  StopOwnedIf([](ObjectHandle) { return true; });
}

void RoutineScheduler::Suspend(uint32_t slot, WaitKind kind, double seconds) {
  Slot& s = slots_[slot];
  s.wait = kind;
  s.suspended_frame = frame_;
  s.resume_at = now_ + seconds;
  const Entry e{slot, s.generation};
  if (kind == WaitKind::EndOfFrame) {
    end_waits_.push_back(e);
  } else {
    frame_waits_.push_back(e);
  }
}

void RoutineScheduler::Resume(uint32_t slot) {
  Slot& s = slots_[slot];
  s.running = true;
  s.wait = WaitKind::None;
  s.handle.resume();
  // The slot vector may have grown while the routine ran.
  Slot& after = slots_[slot];
  after.running = false;
  if (after.handle.done() || after.stop_requested) Release(slot);
}

void RoutineScheduler::Release(uint32_t slot) {
  Slot& s = slots_[slot];
  Routine::Handle h = s.handle;
  s.handle = {};
  s.in_use = false;
  s.stop_requested = false;
  s.wait = WaitKind::None;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(slot);
  --active_count_;
  // Destroying runs the frame's local destructors, which may start routines.
  if (h) h.destroy();
}

bool RoutineScheduler::Valid(const Entry& e) const {
  const Slot& s = slots_[e.slot];
  return s.in_use && s.generation == e.generation && !s.stop_requested;
}

void RoutineScheduler::ResumeFrameWaits(uint64_t frame, double now) {
  SetClock(frame, now);
  scratch_.clear();
  scratch_.swap(frame_waits_);
  // Routines resumed here that wait again land in frame_waits_ for later frames.
  for (const Entry& e : scratch_) {
    if (!Valid(e)) continue;
    const Slot& s = slots_[e.slot];
    const bool due = s.suspended_frame < frame &&
                     (s.wait == WaitKind::NextFrame ||
                      (s.wait == WaitKind::Seconds && now + Time::kSlack >= s.resume_at));
    if (due) {
      Resume(e.slot);
    } else {
      frame_waits_.push_back(e);
    }
  }
  scratch_.clear();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  scratch_.clear();
  scratch_.swap(end_waits_);
  for (const Entry& e : scratch_)
    if (Valid(e)) Resume(e.slot);
  scratch_.clear();
}

}  // namespace reach
