/*
 * Offers a pick-up through the message box: the button is wired to this key, and a press marks it
 * taken, raises its events and hides the prompt. The manager, its box and the button may each be
 * absent, in which case the prompt methods do nothing.
 */
#include "world/key.h"

#include "player/interactable_ui.h"
#include "player/ui_manager.h"

namespace reach::game {

namespace {
InteractableUI* BoxOf(UIManager* manager) { return manager ? manager->messageBox.get() : nullptr; }
}  // namespace

void Key::DoAnimation() {
  // Set before the events, so listeners already see the key as taken. The flag is not tested here,
  // so a repeated direct call raises both events again.
  actionComplete = true;
  OnComplete.Invoke();
  OnCompleteNotSave.Invoke();
}

// Leaves the taken flag as it is.
void Key::CallOnComplete() { OnComplete.Invoke(); }

void Key::ShowMessage(UIManager* manager) {
  InteractableUI* box = BoxOf(manager);
  if (!box) return;
  box->ShowMsg();
  box->SetUIDetails(msg);
}

void Key::HideMessage(UIManager* manager) {
  if (InteractableUI* box = BoxOf(manager)) box->HideMsg();
}

void Key::ButtonClick(UIManager* manager) {
  InteractableUI* box = BoxOf(manager);
  btnClicker* button = box ? box->btn.get() : nullptr;
  if (!button) return;
  // Earlier targets' listeners go, so a press only ever takes this key.
  button->onClick.RemoveAllListeners();
  // Tested after the clearing, so a taken key still removes the previous target's action from the
  // button.
  if (actionComplete) return;
  // The press comes later than this call, so the listener holds a Ref rather than the raw pointer;
  // HideMessage accepts null.
  Ref<UIManager> owner(manager);
  button->onClick.AddListener(*this, [this, owner] {
    DoAnimation();
    HideMessage(owner.get());
  });
}

void Key::Reflect(TypeBuilder<Key>& t) {
  t.Base<Applicables>()
      .Field("UserPlayerLookAt", &Key::UserPlayerLookAt)
      .Field("OnComplete", &Key::OnComplete)
      .Field("OnCompleteNotSave", &Key::OnCompleteNotSave)
      .Field("msg", &Key::msg)
      .Field("isActionComplete", &Key::actionComplete)
      .Method("DoAnimation", &Key::DoAnimation)
      .Method("CallOnComplete", &Key::CallOnComplete)
      .Method("CheckEventIntialization", &Key::CheckEventIntialization)
      .Method("ShowMessage", &Key::ShowMessage)
      .Method("HideMessage", &Key::HideMessage)
      .Method("ButtonClick", &Key::ButtonClick);
}

}  // namespace reach::game
