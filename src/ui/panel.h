#pragma once
// Pops a panel in and out by scaling. From 2 s after it first popped in, a
// tap anywhere closes it.

#include "engine/core/component.h"

namespace reach::game {

class Panel : public Component {
 public:
  bool noClicking = false;  // taps never close the panel

  void Fade_Out();     // show: activate, scale to 1 over 0.1 s
  void Fade_In();      // hide: scale to 0 over 0.1 s, then deactivate
  void InvokeClick();  // from the timed call: taps may close it from now on
  bool clickEnabledNow() const { return clickEnabled; }  // for tests and the inspector

  void Update() override;

  static void Reflect(TypeBuilder<Panel>& t);

 private:
  bool clickEnabled = false;
};

}  // namespace reach::game
