// Clicks on a shown full-screen advert in the window: nothing until the
// countdown is over, then the close button closes it and elsewhere taps it.

#include "app/window_overlay.h"

#include <gtest/gtest.h>

#include "engine/ads/ad_sdk.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach::app {
namespace {

constexpr const char* kUnit = "0123456789abcdef";
constexpr int kW = 1280, kH = 720;

class AdClickTest : public reach::testing::WorldTest {
 protected:
  AdClickTest() : sdk_(*world().GetSystem<AdSdk>()) {
    AdNetworkConfig c;
    c.defaults = {1.0f, 0.0f, AdErrorCode::NoFill, false};
    c.auto_close_seconds = -1;
    sdk_.Configure(c);
    sdk_.Initialize();
    Step();
    sdk_.interstitial().clicked.AddListener(
        [this](const std::string&, const AdInfo&) { ++clicks_; });
    sdk_.interstitial().Load(kUnit);
    Step();
    sdk_.interstitial().Show(kUnit);
    Step();
  }
  Vector2 CloseButton() const {
    const Rect r = AdCloseRect(kW, kH);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  AdSdk& sdk_;
  int clicks_ = 0;
};

TEST_F(AdClickTest, TheCloseButtonWaitsForTheCountdownAndOtherClicksTapTheAdvert) {
  ASSERT_TRUE(sdk_.ShownFullscreen());
  EXPECT_GT(AdCloseCountdown(sdk_), kAdCloseSeconds - 0.1);
  EXPECT_TRUE(ClickAds(sdk_, CloseButton(), kW, kH));  // swallowed, nothing happens
  EXPECT_TRUE(sdk_.ShownFullscreen());
  StepSeconds(kAdCloseSeconds);
  EXPECT_EQ(AdCloseCountdown(sdk_), 0);
  EXPECT_TRUE(ClickAds(sdk_, {kW / 2.0f, kH / 2.0f}, kW, kH));
  Step();
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(sdk_.ShownFullscreen());
  EXPECT_TRUE(ClickAds(sdk_, CloseButton(), kW, kH));
  EXPECT_FALSE(sdk_.ShownFullscreen());
  EXPECT_FALSE(ClickAds(sdk_, CloseButton(), kW, kH));  // nothing shown: the game's click
}

}  // namespace
}  // namespace reach::app
