#pragma once
// The simplest interactable: a pick-up that shows nothing and, when acted on,
// switches its object off. It puts its object on the "Interactable" layer.

#include <string>

#include "engine/core/component.h"

#include "player/i_interactable.h"
#include "player/item.h"

namespace reach::game {

class InteractableObject : public Component, public I_Interactable {
 public:
  Ref<Item> Details;

  bool isGetable() const { return Details ? Details->isGetable : false; }
  std::string typeName() const { return "InteractableObject"; }
  Item* GetItem() const { return Details.get(); }

  bool isActionComplete() const override { return actionComplete; }
  void SetIsActionComplete(bool value) override { actionComplete = value; }
  void DoAnimation() override;
  void ShowMessage(UIManager*) override {}
  void HideMessage(UIManager*) override {}
  void ButtonClick(UIManager*) override {}

  void Start() override;

  static void Reflect(TypeBuilder<InteractableObject>& t);

 private:
  bool actionComplete = false;  // nothing here sets it
};

}  // namespace reach::game
