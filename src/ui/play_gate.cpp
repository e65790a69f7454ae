/*
 * Works out each frame whether the picked chapter is locked and brings the button, sign and label
 * into line. The listeners from Start only record the pick as one number, which PickIsLocked later
 * reads back as a chapter item or an event.
 */
#include "ui/play_gate.h"

#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"

#include "ui/chpt_selector.h"
#include "ui/event_btn.h"
#include "ui/event_selector.h"
#include "ui/progress_keys.h"

namespace reach::game {

void PlayGate::Start() {
  // Listeners owned by this component: they go quiet if it is destroyed.
  if (chptSelector* selector = chapters.get())
    for (int i = 0; i < static_cast<int>(selector->Chpts.size()); ++i)
      if (GameObject* item = selector->Chpts[i].get())
        if (auto* button = item->GetComponent<Button>())
          button->onClick().AddListener(*this, [this, i] { pick_ = i; });
  if (EventSelector* selector = events.get()) {
    const Ref<EventBtn> buttons[] = {selector->Event0, selector->Event1, selector->Event2};
    for (int k = 0; k < 3; ++k)
      if (EventBtn* button = buttons[k].get())
        button->onClick.AddListener(*this, [this, k] { pick_ = 4 + k; });
  }
  // Sets the locked state at once instead of waiting for the first frame.
  Update();
}

bool PlayGate::PickIsLocked() {
  // Pick 5 is locked with stored progress 4 and open with 5.
  if (pick_ >= 4) return world().settings().GetInt(kTotalPassChapterKey, 0) < pick_;
  chptSelector* selector = chapters.get();
  // With no selector or item to ask, the pick counts as open.
  if (!selector || pick_ >= static_cast<int>(selector->Chpts.size())) return false;
  GameObject* item = selector->Chpts[pick_].get();
  const Transform* lock = item ? item->transform().Find("lock") : nullptr;
  return lock && lock->gameObject().activeInHierarchy();
}

void PlayGate::Update() {
  locked_ = PickIsLocked();
  if (auto* button = GetComponent<Button>()) button->SetInteractable(!locked_);
  // This runs every frame, so sign and label are written only when they differ.
  if (GameObject* sign = lockSign.get(); sign && sign->activeSelf() != locked_)
    sign->SetActive(locked_);
  if (Text* text = label.get()) {
    const std::string& wanted = locked_ ? lockedText : openText;
    if (text->text() != wanted) text->SetText(wanted);
  }
}

void PlayGate::Reflect(TypeBuilder<PlayGate>& t) {
  t.Field("chapters", &PlayGate::chapters)
      .Field("events", &PlayGate::events)
      .Field("lockSign", &PlayGate::lockSign)
      .Field("label", &PlayGate::label)
      .Field("openText", &PlayGate::openText)
      .Field("lockedText", &PlayGate::lockedText);
}

}  // namespace reach::game
