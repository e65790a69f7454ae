#pragma once
// The simplest interactable: a pick-up that shows nothing and, when acted on,
// switches its object off. It puts its object on the "Interactable" layer.

#include <string>

#include "engine/core/component.h"

#include "player/interactable.h"
#include "player/item.h"

namespace reach::game {

class InteractableObject : public Component, public Interactable {
 public:
  Ref<Item> Details;

  bool isGetable() const { return Details ? Details->isGetable : false; }
  std::string typeName() const { return "InteractableObject"; }
  Item* GetItem() const { return Details.get(); }

  void DoAnimation() override;

  void Start() override;

  static void Reflect(TypeBuilder<InteractableObject>& t);
};

}  // namespace reach::game
