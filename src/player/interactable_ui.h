#pragma once
// The on-screen message box: a name line, a message line and one button.
// Showing and hiding go through the FadeInOut widget on the same object.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_graphics.h"

#include "ui/btn_clicker.h"

namespace reach::game {

class Item;

class InteractableUI : public Component {
 public:
  Ref<Text> txtName;
  Ref<Text> txtMsgDetail;
  Ref<btnClicker> btn;  // interactables add their listeners to btn->onClick

  // Each call starts a new fade; one under way is not stopped.
  void ShowMsg();
  void HideMsg();
  void SetUIDetails(std::string msg);  // the message line
  void SetUIDetails(Item* item);       // name and message lines from the item

  static void Reflect(TypeBuilder<InteractableUI>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const InteractableUI& self, const GameObject& host, ContentCheck& out);
};

}  // namespace reach::game
