#pragma once
// Gives a button a short press animation and raises its own event lists when
// the animation ends: as a click button (onClick) or a two-state toggle
// (OnActive / OnDeactive). Presses during the animation are ignored.

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace reach::game {

class btnClicker : public Component {
 public:
  EventList<> onClick;
  bool useToggle = false;  // read once, at start
  EventList<> OnActive;
  EventList<> OnDeactive;

  void OnClickPressed();
  void OnTogglePressed();

  void Start() override;

  static void Reflect(TypeBuilder<btnClicker>& t);

 private:
  bool isAnimating = false;
  bool isOn = false;
};

}  // namespace reach::game
