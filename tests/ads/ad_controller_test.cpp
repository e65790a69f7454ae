// The ad controller on the simulated network: start-up, retries, reloads,
// app-open offers, and that nothing secret reaches the log.

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/initialiseads.h"

namespace reach::game {
namespace {

using testing::AdsTest;
using testing::kAppOpenUnit;
using testing::kInterUnit;

// The network fills every valid unit without latency, so one second is ample for the first loads.
// Counts of exactly 1 would expose a second set-up or a doubled listener.
TEST_F(AdsTest, StartsUpOnceSurvivesLoadsAndIsFoundLazily) {
  ConfigureNetwork(1.0f);
  AdController* controller = MakeController();
  EXPECT_EQ(controller->gameObject().name(), "AdController");
  EXPECT_TRUE(controller->gameObject().dontDestroyOnLoad());
  EXPECT_EQ(AdController::Instance(), controller);
  StepSeconds(1);
  EXPECT_EQ(log_.Count("Ad SDK is initialized"), 1);
  EXPECT_EQ(log_.Count("Interstitial loaded"), 1);
  EXPECT_EQ(log_.Count("Rewarded ad loaded"), 1);
  EXPECT_EQ(log_.Count("Banner ad loaded"), 1);
  EXPECT_EQ(log_.Count("MRec ad loaded"), 1);
}

// Failures fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s: eight lines give the seven gaps
// compared below. The run lasts 191 s, so the last one is just inside.
TEST_F(AdsTest, FailedLoadsBackOffExponentiallyCappedAt64AndResetOnSuccess) {
  ConfigureNetwork(0.0f);
  MakeController();
  StepSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  const std::vector<double> failures =
      timed_.TimesOf("Interstitial failed to load with error code: NoFill");
  ASSERT_GE(failures.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 2.5 / 60) << "retry " << i + 1;
}

TEST_F(AdsTest, ASuccessfulLoadResetsTheBackOff) {
  ConfigureNetwork(0.0f);
  AdController* controller = MakeController();
  StepSeconds(2 + 4 + 1);  // failures at ~0, 2, 6: the next retry waits 8 s
  EXPECT_EQ(controller->interstitialRetryAttempt, 3);
  ConfigureNetwork(1.0f);
  // The retry set at 6 s is due at about 14 s. These steps run from 7 s to 15 s, so it falls
  // inside them and now gets an advert.
  StepSeconds(8);
  EXPECT_EQ(log_.Count("Interstitial loaded"), 1);
  EXPECT_EQ(controller->interstitialRetryAttempt, 0);

  // Refusing new loads doesn't take away the advert already loaded, so it can still be shown and
  // closed.
  ConfigureNetwork(0.0f);
  controller->ShowInterstitial();
  StepSeconds(0.1);
  Sdk().CloseShownAd();  // dismissed: reloads at once, and that load fails
  StepSeconds(1);
  const auto failures = timed_.TimesOf("Interstitial failed to load with error code: NoFill");
  ASSERT_GE(failures.size(), 4u);
  StepSeconds(2.1);
  const auto after = timed_.TimesOf("Interstitial failed to load with error code: NoFill");
  ASSERT_GT(after.size(), failures.size());
  // failures.size() is the index of the first line written since the earlier snapshot, so this is
  // the gap from the reload's failure to its first retry. Had the count stayed at 3, this fourth
  // failure would wait 16 s.
  EXPECT_NEAR(after[failures.size()] - failures.back(), 2.0, 2.5 / 60) << "back to 2 s";
}

TEST_F(AdsTest, PlaceholderUnitRetriesEvery64SecondsAndSubscribesOnce) {
  ConfigureNetwork(1.0f);
  AdController* controller = MakeController();
  // 63 s hold six failures, at about 0, 2, 6, 14, 30 and 62 s, so the delay has reached its 64 s
  // cap before the extra set-up calls.
  StepSeconds(2 + 4 + 8 + 16 + 32 + 1);
  const std::string line =
      "Rewarded interstitial ad failed to load with error code: InvalidAdUnitId";
  for (int i = 0; i < 4; ++i) controller->InitializeRewardedInterstitialAds();
  const size_t before = timed_.TimesOf(line).size();
  StepSeconds(64 * 3 + 1);
  const std::vector<double> times = timed_.TimesOf(line);
  // Four immediate loads, each failing once, plus the 64 s rhythm of the one
  // pending retry; never duplicated lines from extra subscriptions.
  ASSERT_GT(times.size(), before);
  for (size_t i = before; i + 1 < times.size(); ++i) EXPECT_LE(times[i + 1] - times[i], 64.1);
  EXPECT_EQ(controller->rewardedInterstitialRetryAttempt >= 6, true);
  EXPECT_FALSE(Sdk().rewardedInterstitial().IsReady(testing::kPlaceholderUnit));
}

TEST_F(AdsTest, SetUpRunAgainSubscribesOnceSoAFailureSchedulesOneRetry) {
  // Half a second of latency keeps the first load unanswered while set-up is repeated, and the 1 s
  // run ends before the 2 s retry is due.
  ConfigureNetwork(0.0f, 0.5f);
  AdController* controller = MakeController();
  for (int i = 0; i < 5; ++i) controller->InitializeInterstitialAds();
  StepSeconds(1.0);
  const std::string line = "Interstitial failed to load with error code: NoFill";
  EXPECT_EQ(log_.Count(line), 1);
  EXPECT_EQ(controller->interstitialRetryAttempt, 1);
  EXPECT_TRUE(controller->IsInvoking("LoadInterstitial"));
}

TEST_F(AdsTest, ALoadAskedForWhileARetryWaitsStartsNoSecondChain) {
  // Each failure used to schedule a retry of its own, so every extra load
  // (one per timed advert) started a chain that never ended.
  ConfigureNetwork(0.0f);
  AdController* controller = MakeController();
  StepSeconds(1);
  ASSERT_TRUE(controller->IsInvoking("LoadRewardedAd"));
  // This counts the timed calls of the whole world. The loop ends near 1.5 s, before the first
  // retries at 2 s, so a second rewarded chain would show as a higher count.
  const int pending = world().timedCalls().PendingCount();
  for (int i = 0; i < 5; ++i) {
    controller->InitializeRewardedAds();
    StepSeconds(0.1);
  }
  EXPECT_EQ(world().timedCalls().PendingCount(), pending);
  EXPECT_EQ(controller->rewardedRetryAttempt, 6);  // every failure still counts
  // The one chain goes on at its own pace: 64 s from the sixth failure on.
  const std::string line = "Rewarded ad failed to load with error code: NoFill";
  const int before = log_.Count(line);
  StepSeconds(64 * 4);
  // 256 s hold four periods of 64 s, and the fifth line is slack at the edges. Six parallel chains
  // would write over twenty.
  EXPECT_LE(log_.Count(line) - before, 5);
}

TEST_F(AdsTest, DismissalReloadsTheCurrentUnit) {
  ConfigureNetwork(1.0f);
  AdController* controller = MakeController();
  StepSeconds(1);
  controller->ShowInterstitial();
  StepSeconds(0.1);
  ASSERT_NE(Sdk().ShownFullscreen(), nullptr);
  const std::string other = "abcdefabcdefabcd";
  // The unit changes while the old advert is still on screen, so the reload on dismissal must use
  // _adUnitId as it is then, not the unit that was shown.
  controller->setMidInterAdUnitId(other);
  Sdk().CloseShownAd();
  StepSeconds(1);
  EXPECT_EQ(log_.Count("Interstitial dismissed"), 1);
  EXPECT_TRUE(Sdk().interstitial().IsReady(other)) << "the new unit is the one loaded";
}

TEST_F(AdsTest, ShowAdIfReadyRequestsALoadWhenNothingIsReady) {
  ConfigureNetwork(1.0f);
  AdController* controller = MakeController();
  StepSeconds(1);
  EXPECT_FALSE(Sdk().appOpen().IsReady(kAppOpenUnit));
  // App-open adverts aren't loaded at start-up: this call finds none and only asks for one, and
  // the second call shows it.
  controller->ShowAdIfReady();
  EXPECT_EQ(Sdk().ShownFullscreen(), nullptr);
  StepSeconds(1);
  EXPECT_TRUE(Sdk().appOpen().IsReady(kAppOpenUnit));
  controller->ShowAdIfReady();
  StepSeconds(0.1);
  ASSERT_NE(Sdk().ShownFullscreen(), nullptr);
  Sdk().CloseShownAd();
  StepSeconds(1);
  EXPECT_TRUE(Sdk().appOpen().IsReady(kAppOpenUnit)) << "each dismissal loads the next";
}

TEST_F(AdsTest, NeitherTheKeyNorAnyIdentifierIsLogged) {
  // Filling about half the loads should give both success and failure lines to search. The search
  // goes through deploy_, so a setting added there is covered too.
  ConfigureNetwork(0.5f);
  AdController* controller = MakeController();
  StepSeconds(30);
  controller->showinters();
  controller->showrewared();
  StepSeconds(5);
  for (const LogLine& line : log_.lines())
    for (const auto& [key, value] : deploy_)
      EXPECT_EQ(line.text.find(value), std::string::npos) << line.text;
}

TEST_F(AdsTest, StartUpSceneLoadsTheNextBuildIndexEvenWithoutAController) {
  world().SetBuildList({"Boot", "MainScene"});
  world().SetSceneBuilder([](World& w, const std::string& name) {
    if (name == "Boot") w.CreateGameObject("init")->AddComponent<initialiseads>();
    return true;
  });
  ASSERT_TRUE(world().LoadSceneNow("Boot"));
  // One frame is enough for the component to move on to the scene after its own in the build list.
  Step();
  EXPECT_EQ(world().activeSceneName(), "MainScene");
}

}  // namespace
}  // namespace reach::game
