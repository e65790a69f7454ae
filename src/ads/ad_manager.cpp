/*
 * Decides when an interstitial is asked for and which ad unit the controller uses for it. Awake
 * settles which manager stays, Start finds the rotator and controller and asks for the first
 * advert, and Update runs the random timer. Rotator and controller meet only here: a unit is
 * copied from the rotator into the controller's _adUnitId, which the later load and show calls
 * use. Either may be missing, so the methods check before use.
 */
#include "ads/ad_manager.h"

#include "engine/core/world.h"

namespace reach::game {

Ref<AdManager> AdManager::_Instance;

void AdManager::Awake() {
  if (!_Instance) {
    _Instance = this;
  } else if (_Instance.get() != this) {
    // Destroy takes the whole game object, not just this component; the flag makes Start do
    // nothing if it still runs.
    duplicate_ = true;
    world().Destroy(&gameObject());
  }
}

void AdManager::Start() {
  if (duplicate_) return;
  if (!adRotator) adRotator = GetComponentInChildren<AdDataRotator>();
  if (!adController) adController = GetComponentInChildren<AdController>();
  // The controller usually lives on the surviving start-up object, not here.
  if (!adController) adController = AdController::Instance();
  offset = world().random().Range(adsClamp.x, adsClamp.y);
  currentGameState = GameState::Playing;
  // A value already in nextAdTime acts as extra delay: with 30 there, a start at 2 s and an offset
  // of 90, the first timed advert is due after 122 s.
  nextAdTime = nextAdTime + (static_cast<float>(world().time().time) + offset);
  // The manager paces adverts only when it has someone to ask for them.
  if (!adController) return;
  // The unit must be in place before the two calls below.
  if (adRotator) adController->_adUnitId = adRotator->getMiddleInterData();
  adController->InitializeRewardedInterstitialAds();
  adController->ShowInterstitial();
  Invoke("firstGameInvoke", 5.0f);
}

void AdManager::firstGameInvoke() {
  if (adController) adController->ShowInterstitial();
}

void AdManager::Update() {
  if (!useTimedAds || currentGameState != GameState::Playing) return;
  const float now = static_cast<float>(world().time().time);
  if (!(now > nextAdTime)) return;
  offset = world().random().Range(adsClamp.x, adsClamp.y);
  // Counted from now, not from the missed deadline, so time spent outside Playing brings no burst:
  // due at 100 but resumed at 250, one advert is asked for and the next waits until 250 plus the
  // new offset.
  nextAdTime = now + offset;
  if (!adController) return;
  // Shows with the unit chosen earlier, then draws the one for the next show.
  adController->ShowInterstitial();
  if (adRotator) adController->_adUnitId = adRotator->getMiddleInterData();
  adController->InitializeRewardedInterstitialAds();
}

std::string AdManager::getMiddleInterData() {
  return adRotator ? adRotator->getMiddleInterData() : std::string();
}
std::string AdManager::getLevelStartInterData() {
  return adRotator ? adRotator->levelStartInter : std::string();
}
std::string AdManager::getLevelLooseInterData() {
  return adRotator ? adRotator->levelLooseInter : std::string();
}
std::string AdManager::getLevelWinInterData() {
  return adRotator ? adRotator->levelWinInter : std::string();
}

void AdManager::showMidInterAd() {
  if (!adController) return;
  adController->ShowInterstitial();
  if (adRotator) adController->_adUnitId = adRotator->getMiddleInterData();
  adController->InitializeRewardedInterstitialAds();
}

// The member pointer picks which of the rotator's strings to use, so the three level events share
// one path. Without a rotator the unit is cleared, so the previous event's unit isn't used again.
void AdManager::ShowWithUnit(std::string AdDataRotator::*unit) {
  if (!adController) return;
  // Copied into the controller's own string, whose buffer a unit fits:
  // a level-start advert in play allocates nothing.
  if (adRotator)
    adController->_adUnitId = adRotator.get()->*unit;
  else
    adController->_adUnitId.clear();
  adController->InitializeRewardedInterstitialAds();
  adController->ShowInterstitial();
}

void AdManager::showLevelStartInter() { ShowWithUnit(&AdDataRotator::levelStartInter); }
void AdManager::showLevelLooseInter() { ShowWithUnit(&AdDataRotator::levelLooseInter); }
void AdManager::showLevelWinInter() { ShowWithUnit(&AdDataRotator::levelWinInter); }

void AdManager::Reflect(TypeBuilder<AdManager>& t) {
  t.Field("adRotator", &AdManager::adRotator)
      .Field("adController", &AdManager::adController)
      .Field("useTimedAds", &AdManager::useTimedAds)
      .Field("adsClamp", &AdManager::adsClamp)
      .Field("offset", &AdManager::offset)
      .Field("nextAdTime", &AdManager::nextAdTime)
      .Field("currentGameState", &AdManager::currentGameState)
      .Method("showMidInterAd", &AdManager::showMidInterAd)
      .Method("showLevelStartInter", &AdManager::showLevelStartInter)
      .Method("showLevelLooseInter", &AdManager::showLevelLooseInter)
      .Method("showLevelWinInter", &AdManager::showLevelWinInter)
      .Method("startPlay", &AdManager::startPlay)
      .Method("endPlaying", &AdManager::endPlaying)
      .Method("firstGameInvoke", &AdManager::firstGameInvoke);
}

}  // namespace reach::game
