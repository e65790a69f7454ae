#pragma once
// The game's title over the first moments of a run: held while adverts
// initialise and the menu loads behind it, then faded out and gone. It
// outlives the start-up scene, so the scene moves on to the menu as before.

#include "engine/core/component.h"
#include "engine/ui/ui_canvas.h"

namespace reach::game {

class StartupTitle : public Component {
 public:
  float holdSeconds = 1.2f;  // real time, fully shown
  float fadeSeconds = 0.6f;  // real time; clicks reach the menu from the fade on
  Ref<CanvasGroup> group;    // fades the whole card; its own when unset

  void Awake() override;
  void Update() override;

  static void Reflect(TypeBuilder<StartupTitle>& t);

 private:
  double shown_at_ = -1;  // realtime of the first Update
};

}  // namespace reach::game
