/*
 * Holds delayed and repeating method calls and invokes them once their time has come. Schedule
 * appends an entry, Cancel by method name marks entries, and RunDue invokes what is due and then
 * erases the marked entries. The queries skip marked entries, so a cancelled call stops counting
 * at once even while it is still in the list.
 */
#include "engine/core/timed_calls.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/time.h"

namespace reach {

void TimedCalls::Schedule(ObjectHandle owner, const MethodInfo* method, double due, double every) {
  calls_.push_back(Call{owner, method, due, every, next_order_++, false});
}

void TimedCalls::Cancel(ObjectHandle owner) {
  CancelIf([owner](ObjectHandle h) { return h == owner; });
}

void TimedCalls::Cancel(ObjectHandle owner, std::string_view method) {
  for (Call& c : calls_)
    if (c.owner == owner && c.method->name == method) c.cancelled = true;
}

bool TimedCalls::IsPending(ObjectHandle owner) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

bool TimedCalls::IsPending(ObjectHandle owner, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == owner && c.method->name == method;
  });
}

int TimedCalls::PendingCount() const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

// The visitor must not schedule calls, since growing calls_ would break this loop.
void TimedCalls::ForEachOwnedBy(ObjectHandle owner,
                                FunctionRef<void(const PendingCall&)> visit) const {
  for (const Call& c : calls_)
    if (!c.cancelled && c.owner == owner) visit(PendingCall{c.owner, c.method, c.due, c.every});
}

void TimedCalls::RunDue(double now) {
  constexpr double kEpsilon = Time::kSlack;
  // Indices are collected before the first call, so whatever a method schedules waits for the next
  // RunDue.
  due_scratch_.clear();
  const uint32_t count = static_cast<uint32_t>(calls_.size());
  for (uint32_t i = 0; i < count; ++i)
    if (!calls_[i].cancelled && calls_[i].due <= now + kEpsilon) due_scratch_.push_back(i);
  std::sort(due_scratch_.begin(), due_scratch_.end(), [&](uint32_t a, uint32_t b) {
    return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due
                                          : calls_[a].order < calls_[b].order;
  });
  running_ = true;
  for (uint32_t i : due_scratch_) {
    // calls_ may grow during a call; index, don't hold references across it.
    if (calls_[i].cancelled) continue;
    Object* target = Object::Resolve(calls_[i].owner);
    const MethodInfo* method = calls_[i].method;
    // A negative interval means one shot; zero repeats, moved on by 1e-6.
    if (calls_[i].every >= 0) {
      // Repeat from the due time so the rhythm doesn't drift with frame length.
      calls_[i].due += std::max(calls_[i].every, 1e-6);
      // With due 1, every 0.5 and now 3, the next due time would be 1.5, so it becomes 3.5: missed
      // repeats collapse into one call.
      if (calls_[i].due <= now + kEpsilon) calls_[i].due = now + std::max(calls_[i].every, 1e-6);
    } else {
      // Marked before the call, so inside it IsPending no longer counts this entry.
      calls_[i].cancelled = true;
    }
    if (!target) {
      calls_[i].cancelled = true;
      continue;
    }
    method->Invoke(*target, MethodArg{});
  }
  running_ = false;
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace reach
