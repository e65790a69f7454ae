/*
 * Forwards advert calls made on a scene's own component to whichever ad controller is live. Each
 * method looks the controller up anew through one shared helper, so this class holds no state and
 * no reference that could go stale between scenes. Reflect publishes the methods by name.
 */
#include "ads/ad_controller_link.h"

#include <utility>

#include "ads/ad_controller.h"

namespace reach::game {

namespace {

template <typename F>
void WithController(F&& call) {
  // A null controller drops the call silently; the caller gets no result to tell the two cases
  // apart.
  if (AdController* ads = AdController::Instance()) call(*ads);
}

}  // namespace

void AdControllerLink::showbanner() {
  WithController([](AdController& ads) { ads.showbanner(); });
}
void AdControllerLink::hidebanner() {
  WithController([](AdController& ads) { ads.hidebanner(); });
}
void AdControllerLink::showmrec() {
  WithController([](AdController& ads) { ads.showmrec(); });
}
void AdControllerLink::hidemrec() {
  WithController([](AdController& ads) { ads.hidemrec(); });
}
void AdControllerLink::showinters() {
  WithController([](AdController& ads) { ads.showinters(); });
}
void AdControllerLink::setMidInterAdUnitId(std::string adUnit) {
  // Capturing by reference is sound because the lambda runs before this method returns.
  WithController([&](AdController& ads) { ads.setMidInterAdUnitId(std::move(adUnit)); });
}
void AdControllerLink::ShowRewardedInterstitialAd() {
  WithController([](AdController& ads) { ads.ShowRewardedInterstitialAd(); });
}

void AdControllerLink::Reflect(TypeBuilder<AdControllerLink>& t) {
  t.Method("showbanner", &AdControllerLink::showbanner)
      .Method("hidebanner", &AdControllerLink::hidebanner)
      .Method("showmrec", &AdControllerLink::showmrec)
      .Method("hidemrec", &AdControllerLink::hidemrec)
      .Method("showinters", &AdControllerLink::showinters)
      .Method("setMidInterAdUnitId", &AdControllerLink::setMidInterAdUnitId)
      .Method("ShowRewardedInterstitialAd", &AdControllerLink::ShowRewardedInterstitialAd);
}

}  // namespace reach::game
