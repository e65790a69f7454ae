#pragma once
// A pick-up taken with the message box's button or by the blue hand. Taking
// it raises OnComplete and then OnCompleteNotSave; it is never untaken.
// Owners add Key components at run time and listen to OnComplete.

#include <string>

#include "engine/core/event_list.h"

#include "player/interactable.h"
#include "world/applicables.h"

namespace reach::game {

class Key : public Applicables, public Interactable {
 public:
  bool UserPlayerLookAt = false;  // read by nothing
  EventList<> OnComplete;         // raised when taken
  EventList<> OnCompleteNotSave;  // raised right after OnComplete when taken
  std::string msg = "Get the key";

  // Takes the key: complete, then OnComplete, then OnCompleteNotSave.
  void DoAnimation() override;
  // Shows msg, taken or not.
  void ShowMessage(UIManager* manager) override;
  void HideMessage(UIManager* manager) override;
  // Clears the button's code listeners; an untaken key then wires itself.
  void ButtonClick(UIManager* manager) override;

  // The lists are members, so a key added at run time always has them and
  // there is nothing to create; kept for callers and scene event lists.
  void CheckEventIntialization() {}
  // OnComplete alone, for scene events (replaying a finished step).
  void CallOnComplete();

  static void Reflect(TypeBuilder<Key>& t);
};

}  // namespace reach::game
