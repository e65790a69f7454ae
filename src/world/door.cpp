/*
 * Prompts through the manager's message box and opens by playing a clip, whose timed event marks
 * the door complete. That flag then stops new prompts and new listeners.
 */
#include "world/door.h"

#include "player/interactable_ui.h"
#include "player/ui_manager.h"

namespace reach::game {

void Door::ShowMessage(UIManager* manager) {
  if (isActionComplete) return;
  InteractableUI* box = manager ? manager->messageBox.get() : nullptr;
  if (!box) return;
  box->ShowMsg();
  box->SetUIDetails(msg);
}

// Ignores the complete flag, so a prompt raised before the door opened can still be taken down
// afterwards.
void Door::HideMessage(UIManager* manager) {
  if (InteractableUI* box = manager ? manager->messageBox.get() : nullptr) box->HideMsg();
}

void Door::ButtonClick(UIManager* manager) {
  if (isActionComplete) return;
  InteractableUI* box = manager ? manager->messageBox.get() : nullptr;
  if (btnClicker* button = box ? box->btn.get() : nullptr)
    button->onClick.AddListener(*this, [this] { DoAnimation(); });
}

// Several listeners may fire on one press; the playing check keeps the later ones from restarting
// the clip.
void Door::DoAnimation() {
  AnimationPlayer* player = animator.get();
  if (!player || player->IsPlaying(doorAnimation)) return;
  // The flag waits for the event, so a door still early in its clip can show its prompt.
  player->Play(doorAnimation).SetEndEvent(kOpenAt, *this, [this] { OnDoorOpened(); });
}

void Door::Reflect(TypeBuilder<Door>& t) {
  t.Base<Applicables>()
      .Field("isActionComplete", &Door::isActionComplete)
      .Field("msg", &Door::msg)
      .Field("animator", &Door::animator)
      .Field("doorAnimation", &Door::doorAnimation)
      .Method("DoAnimation", &Door::DoAnimation)
      .Method("ShowMessage", &Door::ShowMessage)
      .Method("HideMessage", &Door::HideMessage)
      .Method("ButtonClick", &Door::ButtonClick);
}

}  // namespace reach::game
