/*
 * Adds the engine's own types to the given registry under fixed text names; lookups by name use
 * these strings, so changing one makes the old name unknown.
 */
#include "engine/core/register_types.h"

#include "engine/core/debug_components.h"
#include "engine/core/delayed_event.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace reach::core {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<GameObject>("GameObject");
  registry.Add<Transform>("Transform");
  registry.Add<SceneSwitcher>("SceneSwitcher");
  registry.Add<DebugLogger>("DebugLogger");
  registry.Add<InputEcho>("InputEcho");
  registry.Add<DelayedEvent>("DelayedEvent");
}

}  // namespace reach::core
