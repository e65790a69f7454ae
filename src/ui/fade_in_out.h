#pragma once
// Fades a canvas group in ("Fade_Out_Method": show) and out
// ("Fade_In_Method": hide). A button can trigger the fade, which then first
// offers an app-open advert.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"

namespace reach::game {

class FadeInOut : public Component {
 public:
  bool FadeIn = false;   // at start, wire btn to the hide sequence
  bool FadeOut = false;  // at start, hide obj and wire btn to the show sequence
  float speed = 0.5f;    // seconds per fade
  Ref<Button> btn;
  Ref<CanvasGroup> obj;
  EventList<> onStart;
  EventList<> onComplete;
  bool StartOnEnble = false;

  void Fade_Out_Method();  // show: alpha 0 to 1
  void Fade_In_Method();   // hide: alpha 1 to 0, then lets input through
  void OnFadeOutPressed();
  void OnFadeInPressed();
  // Ends the running fade where it stands, without its callbacks.
  void StopFade();
  bool busy() const { return isBusy; }

  void OnEnable() override;
  void Start() override;

  static void Reflect(TypeBuilder<FadeInOut>& t);

 private:
  // The press animation on btn, then the advert offer, then the fade.
  void PressThen(void (FadeInOut::*fade)());
  void SetGroupLive(bool live);
  bool isBusy = false;
  TweenHandle fade_;  // the fade started last
};

}  // namespace reach::game
