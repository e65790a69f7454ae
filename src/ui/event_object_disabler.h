#pragma once
// Switches a chapter's event objects off (each time its own object is
// enabled, and on request) and tells the scene through OnDisables.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"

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
