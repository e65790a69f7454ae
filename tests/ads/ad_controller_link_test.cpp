// A later scene's event lists reach the surviving ad controller through
// AdControllerLink; with no controller its calls do nothing.

#include "ads/ad_controller_link.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"

namespace reach::game {
namespace {

using testing::AdsTest;
using testing::kBannerUnit;

// Null until the SDK holds a view for the banner unit, so the test asserts on the result before
// reading through it.
const AdViewState* Banner(AdSdk& sdk) {
  for (const AdViewState& view : sdk.banner().views())
    if (view.ad_unit_id == kBannerUnit) return &view;
  return nullptr;
}

TEST_F(AdsTest, LinkInALaterSceneDrivesTheSurvivingController) {
  ConfigureNetwork(1.0f);
  AdController* controller = MakeController();
  StepSeconds(1);
  world().SetBuildList({"Boot", "Menu"});
  AdControllerLink* link = nullptr;
  // The builder runs inside LoadSceneNow and hands the new link out through the captured pointer;
  // for other scene names it builds nothing.
  world().SetSceneBuilder([&](World& w, const std::string& name) {
    if (name == "Menu") link = w.CreateGameObject("Adverts")->AddComponent<AdControllerLink>();
    return true;
  });
  ASSERT_TRUE(world().LoadSceneNow("Menu"));
  ASSERT_NE(link, nullptr);

  link->showbanner();
  StepSeconds(0.1);
  ASSERT_NE(Banner(Sdk()), nullptr);
  EXPECT_TRUE(Banner(Sdk())->showing());
  // No step follows this call, so hiding has to take effect before it returns, whereas showing was
  // given 0.1 s.
  link->hidebanner();
  EXPECT_FALSE(Banner(Sdk())->visible);

  link->setMidInterAdUnitId("abcdefabcdefabcd");
  EXPECT_EQ(controller->_adUnitId, "abcdefabcdefabcd");
}

// MakeController isn't called here, so the link has nothing to forward to. Only the absence of a
// full-screen advert is checked; the calls themselves just have to return.
TEST_F(AdsTest, LinkWithoutAControllerDoesNothing) {
  AdControllerLink* link = nullptr;
  world().Build([&](World&) { link = Make("Adverts")->AddComponent<AdControllerLink>(); });
  link->showbanner();
  link->hidebanner();
  link->showmrec();
  link->hidemrec();
  link->showinters();
  link->setMidInterAdUnitId("abcdefabcdefabcd");
  link->ShowRewardedInterstitialAd();
  StepSeconds(0.1);
  EXPECT_EQ(Sdk().ShownFullscreen(), nullptr);
}

}  // namespace
}  // namespace reach::game
