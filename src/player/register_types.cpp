/*
 * Hands the folder's types to the registry, each under a string name. Components, data assets and
 * the plain Shooter class all go through the same call.
 */
#include "player/register_types.h"

#include "engine/core/registry.h"

#include "player/camera_movement.h"
#include "player/first_person_controller.h"
#include "player/hand_grapper.h"
#include "player/interactable_manager.h"
#include "player/interactable_object.h"
#include "player/interactable_ui.h"
#include "player/item.h"
#include "player/player_collection.h"
#include "player/player_detection_system.h"
#include "player/player_event.h"
#include "player/player_shoot_controller.h"
#include "player/requirement_obj.h"
#include "player/shooter.h"
#include "player/ui_manager.h"

namespace reach::game::player {

// A new type needs its header included above and a line here. The string is separate from the C++
// name, so renaming a class does not change the registered name.
void RegisterGameTypes(Registry& registry) {
  registry.Add<CameraMovement>("CameraMovement");
  registry.Add<FirstPersonController>("FirstPersonController");
  registry.Add<HandGrapper>("HandGrapper");
  registry.Add<InteractableManager>("InteractableManager");
  registry.Add<InteractableObject>("InteractableObject");
  registry.Add<InteractableUI>("InteractableUI");
  registry.Add<Item>("Item");
  registry.Add<PlayerCollection>("PlayerCollection");
  registry.Add<PlayerDetectionSystem>("PlayerDetectionSystem");
  registry.Add<Player_Event>("Player_Event");
  registry.Add<PlayerShootController>("PlayerShootController");
  registry.Add<RequirementObj>("RequirementObj");
  // Not a component: PlayerShootController holds two of these by value and registers them as its
  // Left and Right fields.
  registry.Add<Shooter>("Shooter");
  registry.Add<UIManager>("UIManager");
}

}  // namespace reach::game::player
