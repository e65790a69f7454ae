#include "player/interactable_ui.h"

#include "platform/game_object.h"

#include "player/item.h"
#include "ui/fade_in_out.h"

namespace reach::game {

// A fade still under way is stopped first: a hide that ended after a newer
// show would leave the box visible but closed to touches.
void InteractableUI::ShowMsg() {
  if (FadeInOut* fade = GetComponent<FadeInOut>()) {
    fade->StopFade();
    fade->Fade_Out_Method();
  }
}

void InteractableUI::HideMsg() {
  if (FadeInOut* fade = GetComponent<FadeInOut>()) {
    fade->StopFade();
    fade->Fade_In_Method();
  }
}

void InteractableUI::SetUIDetails(std::string msg) {
  if (txtMsgDetail) txtMsgDetail->SetText(std::move(msg));
}

void InteractableUI::SetUIDetails(Item* item) {
  if (!item) return;
  if (txtName) txtName->SetText(item->itemName);
  if (txtMsgDetail) txtMsgDetail->SetText(item->msg);
}

void InteractableUI::Reflect(TypeBuilder<InteractableUI>& t) {
  t.Field("txtName", &InteractableUI::txtName)
      .Field("txtMsgDetail", &InteractableUI::txtMsgDetail)
      .Field("btn", &InteractableUI::btn)
      .Method("ShowMsg", &InteractableUI::ShowMsg)
      .Method("HideMsg", &InteractableUI::HideMsg)
      .Method("SetUIDetails",
              static_cast<void (InteractableUI::*)(std::string)>(&InteractableUI::SetUIDetails));
}

REACH_REGISTER(InteractableUI);

}  // namespace reach::game
