#pragma once
// A completion marker: one step of a chapter. When told that its step is
// already done, it fires the scene's listeners that put the world into the
// finished state.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace reach::game {

class SaveOnComplete : public Component {
 public:
  bool alreadyComplete = false;
  std::string Identifier;  // its stored-settings key

  // The player finished the step: marks it done and stores 1; fires nothing.
  void SaveAction();
  // The step counts as done: marks it, stores 1, fires onAlreadComplete.
  void AutoComplete();
  // Stores 0; alreadyComplete is left as it is.
  void DeleteComplete();

  EventList<>& OnAlreadyCompleteEvent() { return onAlreadComplete; }

  static void Reflect(TypeBuilder<SaveOnComplete>& t);

 private:
  EventList<> onAlreadComplete;
};

}  // namespace reach::game
