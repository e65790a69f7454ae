#pragma once
// The game's one gateway to the ad SDK: initialises it, subscribes every
// format's events once, loads and reloads adverts, retries failed loads with
// a capped exponential back-off and logs every SDK event. Lives on one object
// that survives scene loads.

#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/component.h"

namespace reach::game {

class AdController : public Component {
 public:
  // Deployment-setting keys of the SDK key and the ad unit identifiers.
  static constexpr const char* kSdkKeySetting = "ads.sdkKey";
  static constexpr const char* kRewardedSetting = "ads.rewardedAdUnitId";
  static constexpr const char* kRewardedInterstitialSetting = "ads.rewardedInterstitialAdUnitId";
  static constexpr const char* kBannerSetting = "ads.bannerAdUnitId";
  static constexpr const char* kMrecSetting = "ads.mrecAdUnitId";
  static constexpr const char* kAppOpenSetting = "ads.appOpenAdUnitId";
  static constexpr const char* kFixedInterstitialSetting = "ads.fixedInterstitialUnitId";
  static constexpr int kMaxRetryExponent = 6;  // retries settle at 2^6 = 64 s

  std::string fixedInterstitialUnitId;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  int rewardedInterstitialRetryAttempt = 0;
  std::string _adUnitId;  // interstitial unit of LoadInterstitial / ShowInterstitial

  // The live controller: the cached one, or the first active one found in
  // the loaded scenes when the cache is empty. Null when none exists.
  static AdController* Instance();

  void ShowAdIfReady();
  void OnAppOpenDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void setMidInterAdUnitId(std::string adUnit);
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewardedAd();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeRewardedInterstitialAds();
  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void showbanner();
  void hidebanner();
  void showmrec();
  void hidemrec();
  void showinters();
  void showrewared();
  void LoadAppOpen();

  void Awake() override;
  void Start() override;

  // Counts a load failure and schedules `load` after 2^min(6, failures) s,
  // unless a retry of that format is already waiting (at most one at a time).
  void RetryLater(int& attempts, const char* load);

  static void Reflect(TypeBuilder<AdController>& t);

 private:
  static Ref<AdController> cachedInstance;

  void ReadDeploySettings();
  void OnSdkInitialized();
  AdSdk* Sdk() const;

  std::string sdkKey;
  std::string rewardedAdUnitId;
  std::string rewardedInterstitialAdUnitId;
  std::string bannerAdUnitId;
  std::string mrecAdUnitId;
  std::string appOpenAdUnitId;

  bool interstitial_subscribed_ = false;
  bool rewarded_subscribed_ = false;
  bool rewarded_interstitial_subscribed_ = false;
  bool banner_subscribed_ = false;
  bool mrec_subscribed_ = false;
  bool app_open_subscribed_ = false;
  bool initialized_subscribed_ = false;
};

}  // namespace reach::game
