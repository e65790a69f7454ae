// Catching handles with a tip's trigger, acting on them, and letting go.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "hands_fixture.h"

namespace reach::game::testing {
namespace {

void ExpectAt(const Transform& tip, const GameObject& handle) {
  const Vector3 d = tip.position() - handle.transform().position();
  EXPECT_LT(glm::length(d), 1e-4f) << handle.name();
}

struct WordCase {
  bool blue;  // which hand is fired
  const char* handle_name;
  bool caught;
};

class HandleWordTest : public HandsTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(HandleWordTest, ATipCatchesOnlyHandlesWhoseNameCarriesItsWord) {
  const WordCase& c = GetParam();
  HandRig& rig = c.blue ? blue : red;
  Shooter& hand = c.blue ? Left() : Right();
  Shooter& other = c.blue ? Right() : Left();
  GameObject* handle = Handle(rig, c.handle_name, 3);
  c.blue ? controller->Shoot_Blue_Hand() : controller->Shoot_Red_Hand();
  Frames(kSlideFrames + kHalfSlide);
  if (c.caught) {
    EXPECT_EQ(hand.selecteInstance.get(), &handle->transform());
    EXPECT_FALSE(Returning(hand));
    ExpectAt(*rig.tip, *handle);
  } else {
    EXPECT_FALSE(hand.selecteInstance);
    EXPECT_TRUE(Returning(hand));
    EXPECT_NEAR(TipZ(rig), kLength - kHalfSlide * kTipStep, 1e-4f);
  }
  EXPECT_FALSE(other.selecteInstance);
}

INSTANTIATE_TEST_SUITE_P(Names, HandleWordTest,
                         ::testing::Values(WordCase{true, "xxLeftHandlexx", true},
                                           WordCase{true, "LeftHand", false},
                                           WordCase{true, "leftHandle", false},
                                           WordCase{true, "RightHandle", false},
                                           WordCase{false, "RightHandle", true},
                                           WordCase{false, "xxLeftHandlexx", false}),
                         [](const auto& info) {
                           std::string name = info.param.blue ? "blue_" : "red_";
                           for (const char* p = info.param.handle_name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

struct HoldCase {
  const char* name;
  float takes;  // seconds the action runs
  bool vanish;  // the interactable is destroyed instead of completing
  float hold;   // seconds from the catch to the return
};

class InteractableHoldTest : public HandsTest, public ::testing::WithParamInterface<HoldCase> {};

// A quick action still keeps the hand a fixed 2 s; a long one lets it go the
// moment it completes.
TEST_P(InteractableHoldTest, TheBlueHandLetsGoWhenTheActionIsOver) {
  const HoldCase& c = GetParam();
  GameObject* handle = Handle(blue, "Key_LeftHandle", 3);
  auto* interactable = handle->AddComponent<TimedInteractable>();
  interactable->takes = c.takes;
  interactable->vanish = c.vanish;
  auto* task = handle->AddComponent<CountingTask>();
  controller->Shoot_Blue_Hand();

  int frames = 0;
  while (!Left().selecteInstance && frames++ < kSlideFrames) Frames();
  ASSERT_TRUE(Left().selecteInstance);
  const double caught_at = world().time().time;
  EXPECT_EQ(interactable->animations, 1);
  EXPECT_EQ(task->done_calls, 1);

  while (!Returning(Left()) && frames++ < 5 * kSlideFrames) {
    Frames();
    if (!c.vanish && !Returning(Left())) ExpectAt(*blue.tip, *handle);
  }
  ASSERT_TRUE(Returning(Left()));
  EXPECT_NEAR(world().time().time - caught_at, c.hold, 1.5 * kDt);
  EXPECT_FALSE(Left().selecteInstance);

  // Taken away, as a picked-up key is, so the returning tip passes freely.
  if (!c.vanish) handle->SetActive(false);
  Frames(kSlideFrames);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_FALSE(Left().StopToEnd);
}

INSTANTIATE_TEST_SUITE_P(Actions, InteractableHoldTest,
                         ::testing::Values(HoldCase{"at_once", 0, false, 2},
                                           HoldCase{"one_second", 1, false, 3},
                                           HoldCase{"three_seconds", 3, false, 3},
                                           HoldCase{"destroyed_mid_action", 1, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an interactable nothing lets the hands go but R, which lets both
// go in the same frame, and sends a hand at rest out and back too.
TEST_F(HandsTest, TaskHandlesCompleteTheirTasksAndHoldBothHandsUntilR) {
  GameObject* blue_handle = Handle(blue, "Door_LeftHandle", 3);
  GameObject* red_handle = Handle(red, "RightHandle (1)", 3.5f);
  auto* blue_task = blue_handle->AddComponent<CountingTask>();
  auto* red_task = red_handle->AddComponent<CountingTask>();
  controller->Shoot_Blue_Hand();
  controller->Shoot_Red_Hand();
  Frames(4 * kSlideFrames);
  EXPECT_EQ(blue_task->done_calls, 1);
  EXPECT_EQ(red_task->done_calls, 1);
  ExpectAt(*blue.tip, *blue_handle);
  ExpectAt(*red.tip, *red_handle);
  EXPECT_FALSE(Returning(Left()));
  EXPECT_FALSE(Returning(Right()));

  Press(KeyCode::R);
  EXPECT_TRUE(Returning(Left()));
  EXPECT_TRUE(Returning(Right()));
  EXPECT_FALSE(Left().selecteInstance);
  EXPECT_FALSE(Right().selecteInstance);
  // Out of the way of the returning tips (see the next test).
  blue_handle->SetActive(false);
  red_handle->SetActive(false);
  Frames(1);
  EXPECT_NEAR(TipZ(blue), kLength - kTipStep, 1e-4f);
  EXPECT_NEAR(TipZ(red), kLength - kTipStep, 1e-4f);
  Frames(kSlideFrames - 1);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_EQ(red.tip->localPosition(), red.rest);

  Press(KeyCode::R);  // at rest: the tips jump to full length and slide back
  EXPECT_TRUE(Returning(Left()));
  EXPECT_TRUE(Returning(Right()));
  Frames(1);
  EXPECT_NEAR(TipZ(blue), kLength - kTipStep, 1e-4f);
  EXPECT_NEAR(TipZ(red), kLength - kTipStep, 1e-4f);
  Frames(kSlideFrames - 1);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_FALSE(Left().StopToEnd);
  EXPECT_EQ(blue_task->done_calls, 1);
}

// A hand at rest is not fired: a handle the player walks the resting tip into
// is left alone, and catches it once the hand is fired.
TEST_F(HandsTest, OnlyAFiredTipCatches) {
  GameObject* handle = Handle(blue, "LeftHandle", 2.3f);
  auto* task = handle->AddComponent<CountingTask>();
  blue.root->SetActive(true);  // shown, as once the blue hand is taken
  Transform& hand = blue.root->transform();
  for (int i = 0; i < 30; ++i) {  // the player walks the resting tip into it
    hand.SetPosition(hand.position() + hand.forward() * (1.0f / 30));
    Frames(1);
  }
  Frames(kSlideFrames);
  EXPECT_EQ(task->done_calls, 0);
  EXPECT_FALSE(Left().selecteInstance);
  handle->SetActive(false);  // its contact begins again when it comes back
  Frames(1);
  handle->SetActive(true);
  controller->Shoot_Blue_Hand();
  Frames(kHalfSlide);
  EXPECT_EQ(task->done_calls, 1);
  EXPECT_EQ(Left().selecteInstance.get(), &handle->transform());
}

// The returning tip passes back through the handle it left without pinning
// again, so a handle that stays active doesn't keep firing the hand.
TEST_F(HandsTest, AReturningTipPassesThroughItsHandle) {
  GameObject* handle = Handle(blue, "LeftHandle", 3);
  auto* task = handle->AddComponent<CountingTask>();
  controller->Shoot_Blue_Hand();
  Frames(kSlideFrames);
  ASSERT_EQ(task->done_calls, 1);

  Press(KeyCode::R);
  Frames(kHalfSlide);
  EXPECT_EQ(task->done_calls, 1);
  EXPECT_TRUE(Returning(Left()));
  EXPECT_FALSE(Left().selecteInstance);
  Frames(kHalfSlide);
  EXPECT_FALSE(Returning(Left()));
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  Frames(kSlideFrames * 3);
  EXPECT_EQ(task->done_calls, 1) << "the hand stays at rest";
}

}  // namespace
}  // namespace reach::game::testing
