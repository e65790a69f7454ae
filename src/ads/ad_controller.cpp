/*
 * Drives the advert formats of the world's AdSdk from one component that survives scene loads.
 * Awake reads the unit ids and starts the SDK, Start listens for its initialized event, and that
 * event subscribes the handlers and asks for the first adverts. Interstitial and both rewarded
 * formats then keep themselves stocked: a failed load is retried with a growing delay, and a
 * dismissal or failed display loads the next one. A flag per format keeps handlers from being
 * added twice, since the Initialize methods can be called again. Without an SDK, loading and
 * showing do nothing.
 */
#include "ads/ad_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::game {

Ref<AdController> AdController::cachedInstance;

namespace {

// The line must bring its own separator, as the code's name is appended directly.
std::string WithCode(const char* line, const AdError& error) {
  return std::string(line) + std::string(AdErrorCodeName(error.code));
}

}  // namespace

// Searches the world only while the cached reference tests false. A miss is not remembered, so the
// next call searches again; the result is null without a current world or a controller in it.
AdController* AdController::Instance() {
  if (!cachedInstance) {
    World* world = World::Current();
    cachedInstance = world ? world->FindObjectOfType<AdController>() : nullptr;
  }
  return cachedInstance.get();
}

// Looked up on each use and may be null, which the callers test for.
AdSdk* AdController::Sdk() const { return world().GetSystem<AdSdk>(); }

void AdController::ReadDeploySettings() {
  // Never compiled in and never logged: the values come from deployment settings.
  auto read = [this](const char* key, std::string& out) {
    // A setting that is absent leaves the field as it was.
    if (auto value = world().DeploySetting(key)) out = *value;
  };
  read(kSdkKeySetting, sdkKey);
  read(kRewardedSetting, rewardedAdUnitId);
  read(kRewardedInterstitialSetting, rewardedInterstitialAdUnitId);
  read(kBannerSetting, bannerAdUnitId);
  read(kMrecSetting, mrecAdUnitId);
  read(kAppOpenSetting, appOpenAdUnitId);
  // A value already in this field wins over the setting, unlike the ids above. _adUnitId is not
  // read here at all: it comes from its reflected field or from setMidInterAdUnitId.
  if (fixedInterstitialUnitId.empty()) read(kFixedInterstitialSetting, fixedInterstitialUnitId);
}

// The settings are read first because the SDK needs its key before Initialize.
void AdController::Awake() {
  ReadDeploySettings();
  if (AdSdk* sdk = Sdk()) {
    sdk->SetSdkKey(sdkKey);
    sdk->Initialize();
  }
  gameObject().SetName("AdController");
  world().DontDestroyOnLoad(gameObject());
}

// Subscribes before asking for initialization again, so an event raised by this second call finds
// its listener.
void AdController::Start() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!initialized_subscribed_) {
    initialized_subscribed_ = true;
    sdk->initialized.AddListener(*this, [this] { OnSdkInitialized(); });
  }
  sdk->SetSdkKey(sdkKey);
  sdk->Initialize();
}

// Each Initialize method below subscribes once but loads or creates on each call, so a repeated
// event asks for new adverts without doubling the handlers. App-open adverts only get their
// dismissal handler here; their first load comes from LoadAppOpen or ShowAdIfReady.
void AdController::OnSdkInitialized() {
  Log::Info("Ad SDK is initialized");
  if (AdSdk* sdk = Sdk(); sdk && !app_open_subscribed_) {
    app_open_subscribed_ = true;
    sdk->appOpen().hidden.AddListener(*this, [this](const std::string& id, const AdInfo& info) {
      OnAppOpenDismissedEvent(id, info);
    });
  }
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeRewardedInterstitialAds();
  InitializeBannerAds();
  InitializeMRecAds();
}

// Counts the failure even when a retry is already waiting, so the delay after that one grows too.
// The load argument is a method name, used both to find the waiting retry and to start one.
void AdController::RetryLater(int& attempts, const char* load) {
  ++attempts;
  // One retry chain per format: a load asked for while a retry waits (each
  // timed advert asks for a rewarded interstitial) fails into the waiting
  // retry instead of starting a chain of its own that never ends.
  if (IsInvoking(load)) return;
  // Doubles per failure in a row: attempts is already 1 at the first, giving 2, then 4, then 8,
  // until the exponent reaches its cap.
  const float delay = static_cast<float>(1 << std::min(kMaxRetryExponent, attempts));
  Invoke(load, delay);
}

// ---- interstitial ----

void AdController::InitializeInterstitialAds() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!interstitial_subscribed_) {
    interstitial_subscribed_ = true;
    FullscreenAds& ads = sdk->interstitial();
    ads.loaded.AddListener(*this, [this](const std::string&, const AdInfo&) {
      Log::Info("Interstitial loaded");
      // The next failure starts again from the shortest delay.
      interstitialRetryAttempt = 0;
    });
    ads.load_failed.AddListener(*this, [this](const std::string&, const AdError& error) {
      Log::Info(WithCode("Interstitial failed to load with error code: ", error));
      RetryLater(interstitialRetryAttempt, "LoadInterstitial");
    });
    // Replaces the advert at once, without the delay; if that load fails, load_failed takes over
    // the waiting.
    ads.display_failed.AddListener(
        *this, [this](const std::string&, const AdError& error, const AdInfo&) {
          Log::Info(WithCode("Interstitial failed to display with error code: ", error));
          LoadInterstitial();
        });
    ads.hidden.AddListener(*this, [this](const std::string&, const AdInfo&) {
      Log::Info("Interstitial dismissed");
      LoadInterstitial();
    });
    ads.revenue_paid.AddListener(
        *this, [](const std::string&, const AdInfo&) { Log::Info("Interstitial revenue paid"); });
  }
  // Outside the guard, so calling this method again still asks for an advert.
  LoadInterstitial();
}

void AdController::LoadInterstitial() {
  if (AdSdk* sdk = Sdk()) sdk->interstitial().Load(_adUnitId);
}

// Does nothing when no advert is ready, and starts no load in that case.
void AdController::ShowInterstitial() {
  AdSdk* sdk = Sdk();
  if (sdk && sdk->interstitial().IsReady(_adUnitId)) sdk->interstitial().Show(_adUnitId);
}

// Shows the fixed unit instead of _adUnitId, without asking IsReady first.
void AdController::showinters() {
  if (AdSdk* sdk = Sdk()) sdk->interstitial().Show(fixedInterstitialUnitId);
}

// Starts no load itself. The next LoadInterstitial, whether called directly, retried or run on
// dismissal, uses the new unit.
void AdController::setMidInterAdUnitId(std::string adUnit) { _adUnitId = std::move(adUnit); }

// ---- rewarded and rewarded interstitial ----

namespace {

// The eight handlers both rewarded kinds share, with their own texts.
struct RewardedTexts {
  const char* loaded;
  // This and display_failed are prefixes that WithCode completes, hence their closing colon and
  // space.
  const char* load_failed;
  const char* display_failed;
  const char* displayed;
  const char* clicked;
  const char* dismissed;
  const char* reward;
  const char* revenue;
};

// Handlers keep references to these tables, so they must have static lifetime.
constexpr RewardedTexts kRewardedTexts{"Rewarded ad loaded",
                                       "Rewarded ad failed to load with error code: ",
                                       "Rewarded ad failed to display with error code: ",
                                       "Rewarded ad displayed",
                                       "Rewarded ad clicked",
                                       "Rewarded ad dismissed",
                                       "Rewarded ad received reward",
                                       "Rewarded ad revenue paid"};

constexpr RewardedTexts kRewardedInterstitialTexts{
    "Rewarded interstitial ad loaded",
    "Rewarded interstitial ad failed to load with error code: ",
    "Rewarded interstitial ad failed to display with error code: ",
    "Rewarded interstitial ad displayed",
    "Rewarded interstitial ad clicked",
    "Rewarded interstitial ad dismissed",
    "Rewarded interstitial ad received reward",
    "Rewarded interstitial ad revenue paid"};

// The handlers hold texts and attempts by reference, so both must live as long as the handlers can
// run; the callers pass static tables and the owner's own counters. load_method and reload must
// stand for the same load: the name serves delayed retries, the callable immediate ones.
template <class Reload>
void SubscribeRewarded(AdController& owner, FullscreenAds& ads, const RewardedTexts& texts,
                       int& attempts, const char* load_method, Reload reload) {
  ads.loaded.AddListener(owner, [&texts, &attempts](const std::string&, const AdInfo&) {
    Log::Info(texts.loaded);
    attempts = 0;
  });
  ads.load_failed.AddListener(
      owner, [&owner, &texts, &attempts, load_method](const std::string&, const AdError& error) {
        Log::Info(WithCode(texts.load_failed, error));
        owner.RetryLater(attempts, load_method);
      });
  ads.display_failed.AddListener(
      owner, [&texts, reload](const std::string&, const AdError& error, const AdInfo&) {
        Log::Info(WithCode(texts.display_failed, error));
        reload();
      });
  ads.displayed.AddListener(
      owner, [&texts](const std::string&, const AdInfo&) { Log::Info(texts.displayed); });
  ads.clicked.AddListener(
      owner, [&texts](const std::string&, const AdInfo&) { Log::Info(texts.clicked); });
  // Loads the next advert as soon as this one closes, so that it can be ready for the next show.
  ads.hidden.AddListener(owner, [&texts, reload](const std::string&, const AdInfo&) {
    Log::Info(texts.dismissed);
    reload();
  });
  // No reward is granted in the game: the event is only logged.
  ads.reward_received.AddListener(owner, [&texts](const std::string&, const AdReward&,
                                                  const AdInfo&) { Log::Info(texts.reward); });
  ads.revenue_paid.AddListener(
      owner, [&texts](const std::string&, const AdInfo&) { Log::Info(texts.revenue); });
}

}  // namespace

void AdController::InitializeRewardedAds() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!rewarded_subscribed_) {
    rewarded_subscribed_ = true;
    // The string and the lambda name the same method; rename them together, along with its entry
    // in Reflect.
    SubscribeRewarded(*this, sdk->rewarded(), kRewardedTexts, rewardedRetryAttempt,
                      "LoadRewardedAd", [this] { LoadRewardedAd(); });
  }
  LoadRewardedAd();
}

void AdController::LoadRewardedAd() {
  if (AdSdk* sdk = Sdk()) sdk->rewarded().Load(rewardedAdUnitId);
}

// Passes the request on without an IsReady test, unlike ShowRewardedInterstitialAd.
void AdController::showrewared() {
  if (AdSdk* sdk = Sdk()) sdk->rewarded().Show(rewardedAdUnitId);
}

void AdController::InitializeRewardedInterstitialAds() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!rewarded_interstitial_subscribed_) {
    rewarded_interstitial_subscribed_ = true;
    // Has its own counter, so failures of the rewarded format do not lengthen this one's delay.
    SubscribeRewarded(*this, sdk->rewardedInterstitial(), kRewardedInterstitialTexts,
                      rewardedInterstitialRetryAttempt, "LoadRewardedInterstitialAd",
                      [this] { LoadRewardedInterstitialAd(); });
  }
  LoadRewardedInterstitialAd();
}

void AdController::LoadRewardedInterstitialAd() {
  if (AdSdk* sdk = Sdk()) sdk->rewardedInterstitial().Load(rewardedInterstitialAdUnitId);
}

// An advert that is not ready is skipped silently; the caller gets no sign of it.
void AdController::ShowRewardedInterstitialAd() {
  AdSdk* sdk = Sdk();
  if (sdk && sdk->rewardedInterstitial().IsReady(rewardedInterstitialAdUnitId))
    sdk->rewardedInterstitial().Show(rewardedInterstitialAdUnitId);
}

// ---- banner and MRec ----

namespace {

// Views get no retry or reload here: a failed load is only logged. The handlers copy the text
// pointers, not the characters, so pass string literals.
void SubscribeView(AdController& owner, AdViews& views, const char* loaded, const char* failed,
                   const char* clicked, const char* revenue) {
  views.loaded.AddListener(owner,
                           [loaded](const std::string&, const AdInfo&) { Log::Info(loaded); });
  views.load_failed.AddListener(
      owner, [failed](const std::string&, const AdError& e) { Log::Info(WithCode(failed, e)); });
  views.clicked.AddListener(owner,
                            [clicked](const std::string&, const AdInfo&) { Log::Info(clicked); });
  views.revenue_paid.AddListener(
      owner, [revenue](const std::string&, const AdInfo&) { Log::Info(revenue); });
}

}  // namespace

void AdController::InitializeBannerAds() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!banner_subscribed_) {
    banner_subscribed_ = true;
    SubscribeView(*this, sdk->banner(), "Banner ad loaded",
                  "Banner ad failed to load with error code: ", "Banner ad clicked",
                  "Banner ad revenue paid");
  }
  // Created before the colour is set, because the colour is addressed to the view by its unit id.
  // Showing and hiding are separate requests, through showbanner and hidebanner.
  sdk->banner().Create(bannerAdUnitId, AdViewPosition::TopCenter);
  sdk->banner().SetBackgroundColor(bannerAdUnitId, Color{0, 0, 0, 1});
}

void AdController::InitializeMRecAds() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (!mrec_subscribed_) {
    mrec_subscribed_ = true;
    SubscribeView(*this, sdk->mrec(), "MRec ad loaded",
                  "MRec ad failed to load with error code: ", "MRec ad clicked",
                  "MRec ad revenue paid");
  }
  // Placed at the bottom, away from the banner at the top.
  sdk->mrec().Create(mrecAdUnitId, AdViewPosition::BottomCenter);
}

void AdController::showbanner() {
  if (AdSdk* sdk = Sdk()) sdk->banner().Show(bannerAdUnitId);
}
void AdController::hidebanner() {
  if (AdSdk* sdk = Sdk()) sdk->banner().Hide(bannerAdUnitId);
}
void AdController::showmrec() {
  if (AdSdk* sdk = Sdk()) sdk->mrec().Show(mrecAdUnitId);
}
void AdController::hidemrec() {
  if (AdSdk* sdk = Sdk()) sdk->mrec().Hide(mrecAdUnitId);
}

// ---- app-open ----

void AdController::LoadAppOpen() {
  if (AdSdk* sdk = Sdk()) sdk->appOpen().Load(appOpenAdUnitId);
}

// When nothing is ready this call only starts a load, and a later call can show the result. After
// a shown advert closes, the dismissal handler loads the next.
void AdController::ShowAdIfReady() {
  AdSdk* sdk = Sdk();
  if (!sdk) return;
  if (sdk->appOpen().IsReady(appOpenAdUnitId)) {
    sdk->appOpen().Show(appOpenAdUnitId);
  } else {
    sdk->appOpen().Load(appOpenAdUnitId);
  }
}

void AdController::OnAppOpenDismissedEvent(const std::string&, const AdInfo&) { LoadAppOpen(); }

// Registers members under their exact names, odd spellings included, so a renamed entry breaks
// whoever looks it up by string. The three load methods that RetryLater receives by name are among
// them.
void AdController::Reflect(TypeBuilder<AdController>& t) {
  t.Field("fixedInterstitialUnitId", &AdController::fixedInterstitialUnitId)
      .Field("_adUnitId", &AdController::_adUnitId)
      .Method("ShowAdIfReady", &AdController::ShowAdIfReady)
      .Method("setMidInterAdUnitId", &AdController::setMidInterAdUnitId)
      .Method("LoadInterstitial", &AdController::LoadInterstitial)
      .Method("ShowInterstitial", &AdController::ShowInterstitial)
      .Method("LoadRewardedAd", &AdController::LoadRewardedAd)
      .Method("InitializeInterstitialAds", &AdController::InitializeInterstitialAds)
      .Method("InitializeRewardedAds", &AdController::InitializeRewardedAds)
      .Method("InitializeRewardedInterstitialAds", &AdController::InitializeRewardedInterstitialAds)
      .Method("LoadRewardedInterstitialAd", &AdController::LoadRewardedInterstitialAd)
      .Method("ShowRewardedInterstitialAd", &AdController::ShowRewardedInterstitialAd)
      .Method("InitializeBannerAds", &AdController::InitializeBannerAds)
      .Method("InitializeMRecAds", &AdController::InitializeMRecAds)
      .Method("showbanner", &AdController::showbanner)
      .Method("hidebanner", &AdController::hidebanner)
      .Method("showmrec", &AdController::showmrec)
      .Method("hidemrec", &AdController::hidemrec)
      .Method("showinters", &AdController::showinters)
      .Method("showrewared", &AdController::showrewared)
      .Method("LoadAppOpen", &AdController::LoadAppOpen)
      // Set up before anything in the first scene asks it for adverts.
      .ExecutionOrder(-200);
}

}  // namespace reach::game
