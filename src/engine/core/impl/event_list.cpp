#include "engine/core/event_list.h"

#include "engine/core/log.h"

namespace reach {

int EventListBase::RuntimeListenerCount() const { return CountLiveRuntime(); }

void EventListBase::InvokePersistent(const MethodArg* event_arg) {
  // Content listeners are fixed after load, but a listener may still append
  // one from code; only those present at the start are called.
  const size_t count = persistent_.size();
  for (size_t i = 0; i < count; ++i) {
    const PersistentCall& call = persistent_[i];
    Object* target = call.target.get();
    if (!target || !call.method) continue;
    const MethodArg* arg = &call.argument;
    if (call.argument.kind == ArgKind::None && call.method->arg != ArgKind::None && event_arg)
      arg = event_arg;
    if (!call.method->Invoke(*target, *arg))
      Log::EngineError("event listener " + call.method->name +
                       " got an argument of the wrong kind");
  }
}

}  // namespace reach
