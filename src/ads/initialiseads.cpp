#include "ads/initialiseads.h"

#include "engine/core/world.h"

#include "ads/ad_controller.h"

namespace reach::game {

void initialiseads::Awake() {
  // Without a controller the first scene still moves on to the next.
  if (AdController* ads = AdController::Instance()) {
    ads->InitializeRewardedInterstitialAds();
    ads->LoadAppOpen();
  }
}

void initialiseads::Start() { world().LoadScene(world().activeSceneBuildIndex() + 1); }

void initialiseads::Reflect(TypeBuilder<initialiseads>&) {}

}  // namespace reach::game
