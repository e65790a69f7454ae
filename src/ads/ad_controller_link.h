#pragma once
// A scene's handle on the ad controller: the controller lives on the start-up
// scene's surviving object, which a later scene's event lists cannot name, so
// their banner, MRec and interstitial calls go through this and reach
// AdController::Instance(). Without a controller each call does nothing.

#include <string>

#include "engine/core/component.h"

namespace reach::game {

class AdControllerLink : public Component {
 public:
  void showbanner();
  void hidebanner();
  void showmrec();
  void hidemrec();
  void showinters();
  void setMidInterAdUnitId(std::string adUnit);
  void ShowRewardedInterstitialAd();

  static void Reflect(TypeBuilder<AdControllerLink>& t);
};

}  // namespace reach::game
