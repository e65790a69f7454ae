#pragma once
// The pause menu: Escape (a phone's back button arrives as Escape), the
// on-screen pause button or the window losing focus stop game time and show
// the menu; Resume, Escape again, or a scene load go on. The menu lives under
// a canvas, so its own Update, presses and fades keep running while paused.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace reach::game {

class PauseMenu : public Component {
 public:
  Ref<GameObject> menu;                // shown while paused; its CanvasGroup fades in
  std::vector<Ref<GameObject>> pages;  // sub-pages (settings, controls); Escape closes them first
  float fadeSeconds = 0.2f;            // the menu's fade-in, on real time

  void Pause();
  void Resume();
  void TogglePause();
  // Shows one of `pages` over the menu (its index), hiding the others.
  void ShowPage(int index);
  void ClosePages();

  void Update() override;

  static void Reflect(TypeBuilder<PauseMenu>& t);

 private:
  bool AnyPageOpen() const;
};

}  // namespace reach::game
