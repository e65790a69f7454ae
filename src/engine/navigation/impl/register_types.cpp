/*
 * Makes the two navigation components known to the registry by name and adds the world system that
 * drives them.
 */
#include "engine/navigation/register_types.h"

#include "engine/core/registry.h"
#include "engine/navigation/navigation.h"

namespace reach::navigation {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<NavMeshAgent>("NavMeshAgent");
  registry.Add<NavMeshSurface>("NavMeshSurface");
  registry.AddWorldSystem<NavigationSystem>(20);
}

}  // namespace reach::navigation
