#pragma once
// Event lists: listeners set in content (persistent) and added by code
// (runtime). Raising calls persistent listeners first, then runtime ones, each
// in the order added. Listeners may add or remove listeners, or destroy
// objects, while the list is being raised: removals take effect at once,
// additions from the next raise.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace reach {

// One listener from content: a method of a component (or object) called by
// name, with an optional fixed argument. Without one, a one-argument method
// receives the event's own argument.
struct PersistentCall {
  Ref<Object> target;
  const MethodInfo* method = nullptr;
  MethodArg argument;  // kind None: no fixed argument
};

using ListenerId = uint64_t;

class EventListBase {
 public:
  std::vector<PersistentCall>& persistent_calls() { return persistent_; }
  const std::vector<PersistentCall>& persistent_calls() const { return persistent_; }
  void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }

  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  int RuntimeListenerCount() const;
  // Any persistent or runtime listener present.
  bool HasListeners() const { return !persistent_.empty() || RuntimeListenerCount() > 0; }

  virtual ~EventListBase() = default;

 protected:
  void InvokePersistent(const MethodArg* event_arg);

  std::vector<PersistentCall> persistent_;
  int raising_ = 0;
  bool needs_compact_ = false;
  ListenerId next_id_ = 1;

  virtual int CountLiveRuntime() const = 0;
};

template <class... Args>
class EventList : public EventListBase {
 public:
  using Callback = std::function<void(Args...)>;

  // Adds a runtime listener; the id removes it again.
  ListenerId AddListener(Callback fn) { return Add(std::move(fn), {}); }
  // Adds a listener that is skipped once `owner` is destroyed, for callbacks
  // that capture a component.
  ListenerId AddListener(const Object& owner, Callback fn) {
    return Add(std::move(fn), owner.handle());
  }

  void RemoveListener(ListenerId id) {
    for (Listener& l : runtime_)
      if (l.id == id && !l.removed) {
        l.removed = true;
        needs_compact_ = true;
        break;
      }
    Compact();
  }

  // Removes every runtime listener; listeners set in content stay.
  void RemoveAllListeners() {
    for (Listener& l : runtime_) l.removed = true;
    needs_compact_ = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++raising_;
    if constexpr (sizeof...(Args) == 1) {
      const MethodArg a = ToArg(args...);
      InvokePersistent(&a);
    } else {
      InvokePersistent(nullptr);
    }
    // Listeners added during the raise are past `count` and wait for the next one.
    const size_t count = runtime_.size();
    for (size_t i = 0; i < count; ++i) {
      Listener& l = runtime_[i];
      if (l.removed) continue;
      if (!l.owner.IsNull() && !Object::Resolve(l.owner)) continue;
      l.fn(args...);  // deque: listeners added meanwhile don't move this one
    }
    --raising_;
    Compact();
  }

 private:
  struct Listener {
    ListenerId id;
    Callback fn;
    ObjectHandle owner;
    bool removed = false;
  };

  ListenerId Add(Callback fn, ObjectHandle owner) {
    const ListenerId id = next_id_++;
    runtime_.push_back(Listener{id, std::move(fn), owner, false});
    return id;
  }

  void Compact() {
    if (raising_ > 0 || !needs_compact_) return;
    std::erase_if(runtime_, [](const Listener& l) { return l.removed; });
    needs_compact_ = false;
  }

  int CountLiveRuntime() const override {
    int n = 0;
    for (const Listener& l : runtime_)
      if (!l.removed) ++n;
    return n;
  }

  template <class A>
  static MethodArg ToArg(const A& a) {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<T, bool>)
      return MethodArg::Bool(a);
    else if constexpr (std::is_integral_v<T>)
      return MethodArg::Int(static_cast<int>(a));
    else if constexpr (std::is_floating_point_v<T>)
      return MethodArg::Float(static_cast<float>(a));
    else if constexpr (std::is_convertible_v<T, std::string>)
      return MethodArg::String(a);
    else if constexpr (std::is_pointer_v<T>)
      return MethodArg::ObjectRef(a ? a->handle() : ObjectHandle{});
    else
      return MethodArg{};
  }

  std::deque<Listener> runtime_;
};

template <class... Args>
struct TypeDescriber<EventList<Args...>> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::EventList;
      t.name = "event list";
      t.event_arg_count = sizeof...(Args);
      t.as_event_list = [](void* p) -> EventListBase* {
        return static_cast<EventList<Args...>*>(p);
      };
      return t;
    }();
    return d;
  }
};

}  // namespace reach
