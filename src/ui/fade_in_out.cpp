/*
 * Fades a group's alpha, 0 to 1 for Fade_Out and 1 to 0 for Fade_In, and switches its input along
 * with it. A press goes through PressThen, which sets isBusy, pulses the button, gives an ad its
 * chance and starts the fade; the fade's completion clears isBusy. Calling the Fade methods
 * directly passes by that gate.
 */
#include "ui/fade_in_out.h"

#include "engine/core/game_object.h"
#include "engine/core/tween.h"

#include "ads/ad_controller.h"
#include "ui/pulse.h"

namespace reach::game {

void FadeInOut::OnEnable() {
  if (StartOnEnble) onStart.Invoke();
}

void FadeInOut::Start() {
  if (FadeOut) {
    if (obj) {
      // The group starts invisible, so it must not catch input until a fade brings it in.
      obj->SetAlpha(0);
      SetGroupLive(false);
    }
    if (btn) btn->onClick().AddListener(*this, [this] { OnFadeOutPressed(); });
  }
  if (FadeIn && btn) btn->onClick().AddListener(*this, [this] { OnFadeInPressed(); });
}

void FadeInOut::SetGroupLive(bool live) {
  if (!obj) return;
  obj->SetBlocksRaycasts(live);
  obj->SetInteractable(live);
}

void FadeInOut::StopFade() { Tween::Kill(fade_); }

void FadeInOut::Fade_Out_Method() {
  // The handle is kept so that StopFade can end this tween.
  fade_ = Tween::Value(*this, 0, 1, speed,
                       [this](float v) {
                         if (obj) obj->SetAlpha(v);
                       })
              .OnStart([this] {
                SetGroupLive(true);
                onStart.Invoke();
              })
              .OnComplete([this] {
                isBusy = false;
                onComplete.Invoke();
              });
}

void FadeInOut::Fade_In_Method() {
  fade_ = Tween::Value(*this, 1, 0, speed,
                       [this](float v) {
                         if (obj) obj->SetAlpha(v);
                       })
              .OnStart([this] {
                // It keeps blocking input while it fades away.
                SetGroupLive(true);
                // With StartOnEnble set, OnEnable raises onStart instead, so the fade does not
                // raise it a second time.
                if (!StartOnEnble) onStart.Invoke();
              })
              .OnComplete([this] {
                isBusy = false;
                onComplete.Invoke();
                if (obj) {
                  obj->SetAlpha(0);
                  // Released after onComplete, so the group still blocks input while those
                  // listeners run.
                  SetGroupLive(false);
                }
              });
}

// Both press handlers share this gate and differ only in the fade they pass; a press while one is
// under way is dropped.
void FadeInOut::PressThen(void (FadeInOut::*fade)()) {
  if (isBusy) return;
  isBusy = true;
  // The pulse lives on btn's transform, which may outlive this component.
  auto run = [self = Ref<FadeInOut>(this), fade] {
    if (!self) return;
    if (AdController* ads = AdController::Instance()) ads->ShowAdIfReady();
    (self.get()->*fade)();
  };
  // Without a button there is nothing to pulse, so the ad call and the fade follow at once.
  if (!btn) {
    run();
    return;
  }
  Pulse(btn->transform()).OnComplete(run);
}

void FadeInOut::OnFadeOutPressed() { PressThen(&FadeInOut::Fade_Out_Method); }
void FadeInOut::OnFadeInPressed() { PressThen(&FadeInOut::Fade_In_Method); }

void FadeInOut::Reflect(TypeBuilder<FadeInOut>& t) {
  t.Field("FadeIn", &FadeInOut::FadeIn)
      .Field("FadeOut", &FadeInOut::FadeOut)
      .Field("speed", &FadeInOut::speed)
      .Field("btn", &FadeInOut::btn)
      .Field("obj", &FadeInOut::obj)
      .Field("onStart", &FadeInOut::onStart)
      .Field("onComplete", &FadeInOut::onComplete)
      .Field("StartOnEnble", &FadeInOut::StartOnEnble)
      .Method("Fade_Out_Method", &FadeInOut::Fade_Out_Method)
      .Method("Fade_In_Method", &FadeInOut::Fade_In_Method)
      .Method("OnFadeOutPressed", &FadeInOut::OnFadeOutPressed)
      .Method("OnFadeInPressed", &FadeInOut::OnFadeInPressed);
}

}  // namespace reach::game
