#pragma once
// Content plumbing: raises `onElapsed` `delay` seconds of game time after
// Begin, or after it starts when `beginOnStart` is set. Lets a scene chain a
// step to "a moment later" (a win two seconds after a ride sets off) without
// game code. Each Begin schedules its own raise; Cancel drops the pending ones.

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace reach {

class DelayedEvent : public Component {
 public:
  float delay = 0;
  bool beginOnStart = false;
  EventList<> onElapsed;

  void Start() override;
  void Begin();
  void Cancel();
  void Elapse() { onElapsed.Invoke(); }

  static void Reflect(TypeBuilder<DelayedEvent>& t);
};

}  // namespace reach
