/*
 * Schedules the method registered as "Elapse": Begin, called directly or from Start, queues it
 * after the delay, and Cancel drops it by the same name, so the three strings must agree.
 */
#include "engine/core/delayed_event.h"

#include "engine/core/registry.h"

namespace reach {

void DelayedEvent::Start() {
  if (beginOnStart) Begin();
}

void DelayedEvent::Begin() { Invoke("Elapse", delay); }

void DelayedEvent::Cancel() { CancelInvoke("Elapse"); }

void DelayedEvent::Reflect(TypeBuilder<DelayedEvent>& t) {
  t.Field("delay", &DelayedEvent::delay)
      .Field("beginOnStart", &DelayedEvent::beginOnStart)
      .Field("onElapsed", &DelayedEvent::onElapsed)
      .Method("Begin", &DelayedEvent::Begin)
      .Method("Cancel", &DelayedEvent::Cancel)
      .Method("Elapse", &DelayedEvent::Elapse);
}

}  // namespace reach
