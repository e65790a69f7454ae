/*
 * Puts a pick-up on the layer the view scanner can look for, and makes its action a plain
 * switch-off of the object.
 */
#include "player/interactable_object.h"

#include "engine/core/game_object.h"

namespace reach::game {

void InteractableObject::Start() { gameObject().SetLayer(std::string_view("Interactable")); }

void InteractableObject::DoAnimation() { gameObject().SetActive(false); }

void InteractableObject::Reflect(TypeBuilder<InteractableObject>& t) {
  // The inherited actionComplete flag is registered under the name isActionComplete.
  t.Field("Details", &InteractableObject::Details)
      .Field("isActionComplete", &InteractableObject::actionComplete)
      .Method("DoAnimation", &InteractableObject::DoAnimation);
}

}  // namespace reach::game
