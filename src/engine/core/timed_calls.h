#pragma once
// Invoke / InvokeRepeating: calls of a registered no-argument method by name,
// due at a game time. Engine-internal; game code uses Component::Invoke.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/function_ref.h"
#include "engine/core/object.h"

namespace reach {

struct MethodInfo;

// A pending Invoke or InvokeRepeating as the tools show it.
struct PendingCall {
  ObjectHandle owner;
  const MethodInfo* method = nullptr;
  double due = 0;     // game time of the next call
  double every = -1;  // repeat interval; < 0 once
};

class TimedCalls {
 public:
  // Room for a level's calls, so a steady frame never grows the lists.
  TimedCalls() {
    calls_.reserve(64);
    due_scratch_.reserve(64);
  }
  // `every` < 0 means once. A repeat interval of 0 repeats every frame.
  void Schedule(ObjectHandle owner, const MethodInfo* method, double due, double every);
  void Cancel(ObjectHandle owner);
  void Cancel(ObjectHandle owner, std::string_view method);
  // Cancels every call whose owner matches, in one pass.
  template <class Pred>
  void CancelIf(Pred&& owner_matches) {
    for (Call& c : calls_)
      if (owner_matches(c.owner)) c.cancelled = true;
  }
  bool IsPending(ObjectHandle owner) const;
  bool IsPending(ObjectHandle owner, std::string_view method) const;
  int PendingCount() const;
  // Every pending call of `owner`, in scheduling order. Read-only.
  void ForEachOwnedBy(ObjectHandle owner, FunctionRef<void(const PendingCall&)> visit) const;

  // Step 5: runs every call due at `now`, in due order (ties in scheduling
  // order). Calls scheduled while running wait for a later frame.
  void RunDue(double now);

 private:
  struct Call {
    ObjectHandle owner;
    const MethodInfo* method;
    double due;
    double every;
    uint64_t order;
    bool cancelled;
  };
  std::vector<Call> calls_;
  std::vector<uint32_t> due_scratch_;
  uint64_t next_order_ = 0;
  bool running_ = false;
};

}  // namespace reach
