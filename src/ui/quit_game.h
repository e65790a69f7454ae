#pragma once
// The menus' Quit: asks the front end (the window, or a headless run) to end
// after this frame.

#include "engine/core/component.h"

namespace reach::game {

class QuitGame : public Component {
 public:
  void Quit();

  static void Reflect(TypeBuilder<QuitGame>& t);
};

}  // namespace reach::game
