/*
 * Starts the banner and rewarded interstitial adverts when the component wakes, then on request
 * offers an advert and loads the configured scene.
 */
#include "level/load_level.h"

#include "engine/core/world.h"

#include "ads/ad_controller.h"

namespace reach::game {

void LoadLevel::Awake() {
  if (AdController* ads = AdController::Instance()) {
    ads->InitializeBannerAds();
    ads->InitializeRewardedInterstitialAds();
  }
}

void LoadLevel::_LoadLevel() {
  // Without a controller the advert is skipped and the scene still loads.
  if (AdController* ads = AdController::Instance()) ads->ShowAdIfReady();
  world().LoadScene(loadLevel);
}

void LoadLevel::Reflect(TypeBuilder<LoadLevel>& t) {
  t.Field("loadLevel", &LoadLevel::loadLevel).Method("_LoadLevel", &LoadLevel::_LoadLevel);
}

}  // namespace reach::game
