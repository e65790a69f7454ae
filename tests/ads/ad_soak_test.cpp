// Ten simulated hours of the game's own level with every advert load
// failing: the deferred work (timed calls, routines, tweens), the SDK's
// listeners, the pending retries and the failure lines per hour stay flat.
// Once each timed advert started one more retry chain that never ended
// (1,312 rewarded-interstitial failures in hour 1, ~19,200 in hour 10).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ad_sdk.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/settings_store.h"
#include "engine/core/timed_calls.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

#include "ads/ad_controller.h"

namespace reach::game {
namespace {

// Lines of each kind written in the current hour.
class HourlyCount : public LogSink {
 public:
  HourlyCount() { Log::AddSink(this); }
  ~HourlyCount() override { Log::RemoveSink(this); }
  void Write(const LogLine& line) override {
    if (line.text.find("failed to load") != std::string::npos) ++failures;
  }
  int failures = 0;
};

template <class List>
int Listeners(const List& l) {
  return l.RuntimeListenerCount();
}

int SdkListeners(AdSdk& sdk) {
  int n = Listeners(sdk.initialized);
  for (FullscreenAds* f :
       {&sdk.interstitial(), &sdk.rewarded(), &sdk.rewardedInterstitial(), &sdk.appOpen()})
    n += Listeners(f->loaded) + Listeners(f->load_failed) + Listeners(f->displayed) +
         Listeners(f->display_failed) + Listeners(f->clicked) + Listeners(f->revenue_paid) +
         Listeners(f->reward_received) + Listeners(f->hidden);
  for (AdViews* v : {&sdk.banner(), &sdk.mrec()})
    n += Listeners(v->loaded) + Listeners(v->load_failed) + Listeners(v->clicked) +
         Listeners(v->revenue_paid);
  return n;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

struct Hour {
  int timed_calls, routines, tweens, listeners, retries, failures;
  long rss_kb;
};

TEST(AdSoak, TenHoursOfTheLevelWithEveryLoadFailingStayFlat) {
  CaptureLog quiet;
  HourlyCount lines;
  const auto content =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(content, errors);
  ASSERT_TRUE(library && errors.empty()) << (errors.empty() ? "" : errors[0].ToString());

  World world;
  world.SetSettings(SettingsStore::OpenInMemory());
  library->AttachTo(world);
  world.SetDeploySettings([&](std::string_view key) { return library->Deploy(key); });
  AdNetworkConfig network;
  network.defaults.fill_rate = 0;
  network.defaults.load_latency = 0.5f;
  network.auto_close_seconds = -1;
  world.GetSystem<AdSdk>()->Configure(network);
  // Frames of 1 s and physics steps of 5 s: the soak is about deferred work
  // (every delay in it is whole seconds), and 10 h of the level at 60 frames
  // and 50 physics steps a second would not fit a test, least of all the
  // sanitizer build's (physics was most of its time).
  world.SetFixedDeltaTime(5.0f);
  constexpr float kDt = 1.0f;
  constexpr int kFramesPerHour = 3600;

  // Start-up (the controller survives), then the level.
  ASSERT_TRUE(world.LoadSceneNow("Startup"));
  world.Step(kDt);
  ASSERT_TRUE(world.LoadSceneNow("MC_maps"));
  AdController* controller = AdController::Instance();
  ASSERT_NE(controller, nullptr);
  AdSdk& sdk = *world.GetSystem<AdSdk>();

  std::vector<Hour> hours;
  for (int hour = 0; hour < 10; ++hour) {
    lines.failures = 0;
    int most_retries = 0;
    for (int f = 0; f < kFramesPerHour; ++f) {
      world.Step(kDt);
      int retries = 0;
      for (const char* load : {"LoadInterstitial", "LoadRewardedAd", "LoadRewardedInterstitialAd"})
        retries += controller->IsInvoking(load) ? 1 : 0;
      most_retries = std::max(most_retries, retries);
    }
    hours.push_back({world.timedCalls().PendingCount(), world.routines().ActiveCount(),
                     world.tweens().ActiveCount(), SdkListeners(sdk), most_retries, lines.failures,
                     ResidentKb()});
  }
  ASSERT_EQ(world.activeSceneName(), "MC_maps");
  for (size_t h = 0; h < hours.size(); ++h)  // the figures, for the record
    std::printf(
        "hour %zu: %d timed calls, %d routines, %d tweens, %d listeners, %d retries, "
        "%d load failures, %ld KB resident\n",
        h + 1, hours[h].timed_calls, hours[h].routines, hours[h].tweens, hours[h].listeners,
        hours[h].retries, hours[h].failures, hours[h].rss_kb);

  const Hour& first = hours[1];  // hour 0 holds the start-up
  for (size_t h = 1; h < hours.size(); ++h) {
    SCOPED_TRACE("hour " + std::to_string(h + 1));
    const Hour& now = hours[h];
    EXPECT_LE(now.timed_calls, first.timed_calls + 2);
    EXPECT_LE(now.routines, first.routines + 2);
    EXPECT_LE(now.tweens, first.tweens + 2);
    EXPECT_EQ(now.listeners, first.listeners);
    EXPECT_LE(now.retries, 3);  // at most one per full-screen format
    // One chain per format retries every 64 s; each timed advert adds one
    // immediate rewarded-interstitial load: about 100 failures an hour.
    EXPECT_LE(now.failures, first.failures * 5 / 4 + 10);
    EXPECT_LT(now.failures, 400);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(now.rss_kb - first.rss_kb, 8 * 1024);  // ASan's quarantine grows by design
#endif
  }
}

}  // namespace
}  // namespace reach::game
