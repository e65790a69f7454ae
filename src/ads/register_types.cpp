/*
 * Adds the advert components to the registry, each under the name given beside its type; a new
 * advert component needs its own line here.
 */
#include "ads/register_types.h"

#include "engine/core/registry.h"

#include "ads/ad_controller.h"
#include "ads/ad_controller_link.h"
#include "ads/ad_data_rotator.h"
#include "ads/ad_manager.h"
#include "ads/initialiseads.h"

namespace reach::game::ads {

void RegisterGameTypes(Registry& registry) {
  registry.Add<AdController>("AdController");
  registry.Add<AdControllerLink>("AdControllerLink");
  registry.Add<AdDataRotator>("AdDataRotator");
  registry.Add<AdManager>("AdManager");
  registry.Add<initialiseads>("initialiseads");
}

}  // namespace reach::game::ads
