#pragma once
// Switches a chapter's event objects off (each time its own object is
// enabled, and on request) and tells the scene through OnDisables.

#include <vector>

#include "platform/component.h"
#include "platform/event_list.h"
#include "platform/game_object.h"

namespace reach::game {

class EventObjectDisabler : public Component {
 public:
  EventList<> OnDisables;
  std::vector<Ref<GameObject>> objs;

  void EnableObjects();
  void DisableObjects();

  void OnEnable() override { DisableObjects(); }

  static void Reflect(TypeBuilder<EventObjectDisabler>& t);
};

}  // namespace reach::game
