/*
 * Enters the world component types in the registry, each under a string equal to its class name.
 */
#include "world/register_types.h"

#include "engine/core/registry.h"

#include "world/applicables.h"
#include "world/camera_rotations.h"
#include "world/change_button_mat.h"
#include "world/destoryer.h"
#include "world/door.h"
#include "world/door_animation.h"
#include "world/key.h"
#include "world/look_toward_animation.h"
#include "world/market_door.h"
#include "world/motion_sound.h"
#include "world/open_door.h"
#include "world/open_door_m.h"
#include "world/pole.h"
#include "world/rope.h"
#include "world/rope_instance.h"
#include "world/rotate_obj.h"
#include "world/rotator.h"
#include "world/xiangsu_body_controller.h"

namespace reach::game::world {

// The strings match the class names letter for letter, including case and spelling, as in
// "Destoryer" and "rotateObj". Renaming a class does not change its string, and a lookup by name
// goes by the string. A new component needs its include above and a line here; the list is
// alphabetical, ignoring case.
void RegisterGameTypes(Registry& registry) {
  // The base that marketDoor and OpenDoor name in their Reflect, entered ahead of both.
  registry.Add<Applicables>("Applicables");
  registry.Add<CameraRotations>("CameraRotations");
  registry.Add<changeButtonMat>("changeButtonMat");
  registry.Add<Destoryer>("Destoryer");
  registry.Add<Door>("Door");
  registry.Add<DoorAnimation>("DoorAnimation");
  registry.Add<Key>("Key");
  registry.Add<LookTowardAnimation>("LookTowardAnimation");
  registry.Add<marketDoor>("marketDoor");
  registry.Add<MotionSound>("MotionSound");
  registry.Add<OpenDoor>("OpenDoor");
  registry.Add<OpenDoor_M>("OpenDoor_M");
  registry.Add<Pole>("Pole");
  registry.Add<Rope>("Rope");
  registry.Add<RopeInstance>("RopeInstance");
  registry.Add<rotateObj>("rotateObj");
  registry.Add<Rotator>("Rotator");
  registry.Add<xiangsu_body_controller>("xiangsu_body_controller");
}

}  // namespace reach::game::world
