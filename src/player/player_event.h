#pragma once
// Tells the scene when the player object is switched on or off.

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace reach::game {

class Player_Event : public Component {
 public:
  EventList<> OnActive;    // raised each time the object becomes enabled
  EventList<> OnDeactive;  // raised each time it stops being enabled

  void OnEnable() override { OnActive.Invoke(); }
  void OnDisable() override { OnDeactive.Invoke(); }

  static void Reflect(TypeBuilder<Player_Event>& t);
};

}  // namespace reach::game
