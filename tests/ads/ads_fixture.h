/*
 * Runs ad tests against a simulated network, with log lines as much of the evidence. Tests usually
 * call ConfigureNetwork to set how loads are answered, then MakeController, which installs the
 * lookup over deploy_ and builds the controller; stepping the world then delivers the results.
 * TimedLog listens for the fixture's whole life and stamps each line with game time, so tests can
 * measure the gaps between retries or adverts.
 */
#pragma once
// A world with the simulated ad network, deployment settings and an
// AdController; log lines are recorded with the game time they were written.

#include <map>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"

#include "ads/ad_controller.h"
#include "support/world_fixture.h"

namespace reach::game::testing {

inline const std::string kSdkKey(86, 'k');
inline const std::string kInterUnit = "0123456789abcdef";
inline const std::string kRewardedUnit = "1111111111111111";
inline const std::string kBannerUnit = "2222222222222222";
inline const std::string kMrecUnit = "3333333333333333";
inline const std::string kAppOpenUnit = "4444444444444444";
inline const std::string kFixedInterUnit = "5555555555555555";
// Not a usable unit: the network refuses it with InvalidAdUnitId even at a fill rate of 1.
inline const std::string kPlaceholderUnit = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";

class TimedLog : public LogSink {
 public:
  TimedLog() { Log::AddSink(this); }
  ~TimedLog() override { Log::RemoveSink(this); }
  void Write(const LogLine& line) override {
    // Lines written while no world is current get time 0.
    lines.push_back({World::Current() ? World::Current()->time().time : 0.0, line.text});
  }
  std::vector<double> TimesOf(const std::string& text) const {
    std::vector<double> out;
    // The whole line must match; a test that wants a prefix walks the lines itself.
    for (const auto& [t, s] : lines)
      if (s == text) out.push_back(t);
    return out;
  }
  std::vector<std::pair<double, std::string>> lines;
};

class AdsTest : public reach::testing::WorldTest {
 protected:
  AdsTest() {
    deploy_ = {{AdController::kSdkKeySetting, kSdkKey},
               {AdController::kRewardedSetting, kRewardedUnit},
               {AdController::kRewardedInterstitialSetting, kPlaceholderUnit},
               {AdController::kBannerSetting, kBannerUnit},
               {AdController::kMrecSetting, kMrecUnit},
               {AdController::kAppOpenSetting, kAppOpenUnit},
               {AdController::kFixedInterstitialSetting, kFixedInterUnit}};
  }

  AdSdk& Sdk() { return *world().GetSystem<AdSdk>(); }

  // Every format answers after `latency` s, filling with `fill_rate`.
  void ConfigureNetwork(float fill_rate, float latency = 0) {
    // May be called again in mid-test: the new answers apply to later loads, while adverts already
    // loaded stay ready.
    AdNetworkConfig config;
    config.defaults.fill_rate = fill_rate;
    config.defaults.load_latency = latency;
    config.auto_close_seconds = -1;  // tests close adverts themselves
    Sdk().Configure(config);
  }

  AdController* MakeController(const std::string& inter_unit = kInterUnit) {
    // Installed before Build so that the controller finds its settings from the start. The lookup
    // reads deploy_ at each call, and a key that isn't there comes back as nullopt.
    world().SetDeploySettings([this](std::string_view key) -> std::optional<std::string> {
      auto it = deploy_.find(std::string(key));
      if (it == deploy_.end()) return std::nullopt;
      return it->second;
    });
    AdController* controller = nullptr;
    world().Build([&](World&) {
      controller = Make("Ads")->AddComponent<AdController>();
      controller->_adUnitId = inter_unit;
    });
    return controller;
  }

  std::map<std::string, std::string> deploy_;
  TimedLog timed_;
};

}  // namespace reach::game::testing
