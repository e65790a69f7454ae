/*
 * Runs the message box: callers fill its text with SetUIDetails and move it in or out with ShowMsg
 * and HideMsg, which hand the work to the FadeInOut on the same object. Without that widget, or
 * with a text line not set, the calls quietly skip the work; CheckScene is what reports such gaps.
 */
#include "player/interactable_ui.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"

#include "player/item.h"
#include "ui/fade_in_out.h"

namespace reach::game {

// A fade still under way is stopped first: a hide that ended after a newer
// show would leave the box visible but closed to touches.
void InteractableUI::ShowMsg() {
  if (FadeInOut* fade = GetComponent<FadeInOut>()) {
    fade->StopFade();
    // Fade_Out_Method is the showing direction here, and Fade_In_Method in HideMsg the hiding one.
    fade->Fade_Out_Method();
  }
}

void InteractableUI::HideMsg() {
  if (FadeInOut* fade = GetComponent<FadeInOut>()) {
    fade->StopFade();
    fade->Fade_In_Method();
  }
}

// Leaves the name line alone, so a name set earlier from an item stays.
void InteractableUI::SetUIDetails(std::string msg) {
  if (txtMsgDetail) txtMsgDetail->SetText(std::move(msg));
}

void InteractableUI::SetUIDetails(Item* item) {
  if (!item) return;
  if (txtName) txtName->SetText(item->itemName);
  if (txtMsgDetail) txtMsgDetail->SetText(item->msg);
}

void InteractableUI::CheckScene(const InteractableUI& self, const GameObject& host,
                                ContentCheck& out) {
  if (!host.GetComponent<FadeInOut>())
    out.Error(PathOf(host) + " needs a FadeInOut (the box's fades)");
  // txtName is not checked: a box without a name line is accepted.
  if (!self.btn) out.FieldError("btn", "is not set");
  if (!self.txtMsgDetail) out.FieldError("txtMsgDetail", "is not set");
}

void InteractableUI::Reflect(TypeBuilder<InteractableUI>& t) {
  t.Check(&InteractableUI::CheckScene);
  // The cast picks the string overload of SetUIDetails; the Item overload is not registered.
  t.Field("txtName", &InteractableUI::txtName)
      .Field("txtMsgDetail", &InteractableUI::txtMsgDetail)
      .Field("btn", &InteractableUI::btn)
      .Method("ShowMsg", &InteractableUI::ShowMsg)
      .Method("HideMsg", &InteractableUI::HideMsg)
      .Method("SetUIDetails",
              static_cast<void (InteractableUI::*)(std::string)>(&InteractableUI::SetUIDetails));
}

}  // namespace reach::game
