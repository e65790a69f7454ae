/*
 * Adds the system that polls joysticks to the registry, then registers the Joystick component by
 * name.
 */
#include "engine/input/register_types.h"

#include "engine/core/registry.h"
#include "engine/input/impl/joystick_system.h"
#include "engine/input/joystick.h"

namespace reach::input {

void RegisterEngineTypes(Registry& registry) {
  AddJoystickSystem(registry);
  registry.Add<Joystick>("Joystick");
}

}  // namespace reach::input
