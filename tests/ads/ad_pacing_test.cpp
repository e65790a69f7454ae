// Ad pacing: the start adverts, the random timer while playing, and the
// rotation of mid-game ad units.

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/ads_fixture.h"

namespace reach::game {
namespace {

using testing::AdsTest;

const std::vector<std::string> kSlots = {"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb",
                                         "cccccccccccccccc"};

class PacingTest : public AdsTest {
 protected:
  // The manager starts once every unit it may pick has an advert ready:
  // changing the unit doesn't load it, so a unit without one shows nothing.
  AdManager* MakeManager(bool timed) {
    MakeController();
    // These loads go straight to the SDK and get a second to arrive before the manager exists.
    for (const std::string& unit : kSlots) Sdk().interstitial().Load(unit);
    StepSeconds(1);
    AdManager* manager = nullptr;
    world().Build([&](World&) {
      GameObject* go = Make("AdManager");
      auto* rotator = go->AddComponent<AdDataRotator>();
      rotator->interRotatedData = kSlots;
      rotator->levelStartInter = "dddddddddddddddd";
      manager = go->AddComponent<AdManager>();
      manager->useTimedAds = timed;
      // Shortest and longest wait in seconds between timed adverts; the bounds in the tests below
      // follow from this pair.
      manager->adsClamp = {60, 120};
    });
    return manager;
  }
  // Interstitials actually shown, by the time they were displayed.
  std::vector<double> Shown() const { return timed_.TimesOf("Interstitial dismissed"); }
};

TEST_F(PacingTest, TimedAdvertsComeEvery60To120SecondsWhilePlaying) {
  ConfigureNetwork(1.0f);
  // Shown() counts dismissal lines, and ConfigureNetwork leaves adverts open until a test closes
  // them. Closing at 0 s lets each one write its line right after it is shown.
  AdNetworkConfig config = Sdk().config();
  config.auto_close_seconds = 0;
  Sdk().Configure(config);
  AdManager* manager = MakeManager(true);
  StepSeconds(600);
  const auto rotations = timed_.TimesOf("current Ad Placement Index1").size() +
                         timed_.TimesOf("current Ad Placement Index2").size() +
                         timed_.TimesOf("current Ad Placement Index0").size();
  // One rotation at start, then one per timed advert: 10 minutes hold 4 to 9.
  EXPECT_GE(rotations, 1u + 4u);
  // At the longest wait of 120 s the fifth timed advert would land at the very end of the 600 s or
  // past it, hence at least 4; at the shortest of 60 s the tenth would, hence at most 9.
  EXPECT_LE(rotations, 1u + 9u);
  std::vector<double> due;
  for (const auto& [t, text] : timed_.lines)
    if (text.rfind("current Ad Placement Index", 0) == 0) due.push_back(t);
  // due[0] is the start rotation, so gaps between timed adverts begin at index 1. The upper bound
  // leaves a frame for the timer to be noticed.
  for (size_t i = 1; i + 1 < due.size(); ++i) {
    EXPECT_GE(due[i + 1] - due[i], 60.0 - 1e-3);
    EXPECT_LE(due[i + 1] - due[i], 120.0 + 1.0 / 30);
  }
  EXPECT_GE(due[1] - due[0], 60.0 - 1e-3) << "the first timed advert 60-120 s after start";
  EXPECT_GE(Shown().size(), 2u) << "the start advert and the one 5 s later";
  EXPECT_NEAR(Shown()[1] - Shown()[0], 5.0, 0.1);
  (void)manager;
}

TEST_F(PacingTest, NoTimedAdvertWhileNotPlayingThenOneAtOnce) {
  ConfigureNetwork(1.0f);
  AdManager* manager = MakeManager(true);
  StepSeconds(1);
  manager->endPlaying();
  const size_t before = timed_.lines.size();
  // 200 s is past the longest wait of 120 s, so the advert is overdue whatever wait was drawn.
  StepSeconds(200);
  for (size_t i = before; i < timed_.lines.size(); ++i)
    EXPECT_NE(timed_.lines[i].second.rfind("current Ad Placement Index", 0), 0u);
  manager->startPlay();
  // Taken after startPlay, so a rotation counts only if the following frame makes it.
  const size_t at_resume = timed_.lines.size();
  Step();
  bool rotated = false;
  for (size_t i = at_resume; i < timed_.lines.size(); ++i)
    rotated |= timed_.lines[i].second.rfind("current Ad Placement Index", 0) == 0;
  EXPECT_TRUE(rotated) << "overdue: shown at the first frame of play";
  EXPECT_GT(manager->nextAdTime, world().time().time + 59);
}

TEST_F(PacingTest, WithoutTimedAdvertsOnlyTheStartOnesAreShown) {
  ConfigureNetwork(1.0f);
  AdNetworkConfig config = Sdk().config();
  config.auto_close_seconds = 0;
  Sdk().Configure(config);
  MakeManager(false);
  // With the timer on, 400 s would bring at least three more, by about 120, 240 and 360 s at the
  // slowest.
  StepSeconds(400);
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(PacingTest, RotationNeverRepeatsASlotAndNeverStartsAtZero) {
  MakeController();
  auto* rotator = Make("r")->AddComponent<AdDataRotator>();
  rotator->interRotatedData = kSlots;
  Step();
  std::string previous = rotator->getMiddleInterData();
  EXPECT_NE(previous, kSlots[0]);
  // The slots hold distinct units, so equal units would mean a repeated slot. A plain random draw
  // from three would almost surely repeat within 200 tries.
  for (int i = 0; i < 200; ++i) {
    const std::string next = rotator->getMiddleInterData();
    EXPECT_NE(next, previous);
    previous = next;
  }
  EXPECT_TRUE(
      log_.Contains("current Ad Placement Index" + std::to_string(rotator->lastPlacementIndex)));
}

TEST_F(PacingTest, ASecondManagerRemovesItself) {
  AdManager* first = MakeManager(false);
  GameObject* second_object = nullptr;
  world().Build([&](World&) {
    second_object = Make("Second");
    second_object->AddComponent<AdManager>();
  });
  // A Ref reads as empty once its object is destroyed, so removal can be checked where the raw
  // pointer would dangle.
  Ref<GameObject> second(second_object);
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(AdManager::_Instance.get(), first);
}

TEST_F(PacingTest, LevelEventsShowWithTheirOwnUnits) {
  ConfigureNetwork(1.0f);
  AdManager* manager = MakeManager(false);
  StepSeconds(1);
  manager->showLevelStartInter();
  // Only the choice of unit is checked: levelStartInter has to reach the controller's _adUnitId.
  EXPECT_EQ(AdController::Instance()->_adUnitId, "dddddddddddddddd");
}

}  // namespace
}  // namespace reach::game
