/*
 * Gives interactable components their shared start-up step.
 */
#include "world/applicables.h"

#include <string_view>

#include "engine/core/game_object.h"

namespace reach::game {

// Pure virtual, yet derived destructors call it, so a body must exist.
Applicables::~Applicables() = default;

void Applicables::Start() {
  gameObject().SetLayer(std::string_view("Interactable"));
  Init();
}

void Applicables::Reflect(TypeBuilder<Applicables>&) {}

}  // namespace reach::game
