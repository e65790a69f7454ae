/*
 * Adds AdSdk to the registry as a world system, registered with 100.
 */
#include "engine/ads/register_types.h"

#include "engine/ads/ad_sdk.h"
#include "engine/core/registry.h"

namespace reach::ads {

void RegisterEngineTypes(Registry& registry) { registry.AddWorldSystem<AdSdk>(100); }

}  // namespace reach::ads
