// Firing, returning, pinning and bending the two hands' lines.

#include <gtest/gtest.h>

#include "hands_fixture.h"

namespace reach::game::testing {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What a body task does to the blue hand when the player passes its post.
void Bend(Shooter& hand, int index, const Vector3& point) {
  hand.DebugAddLine = true;
  hand.Line->SetPosition(index, point);
  hand.points.push_back(point);
  hand.DrawLines();
}

TEST_F(HandsTest, AHandFiredAtNothingSlidesOutAndBackToExactlyItsRest) {
  struct Case {
    const char* name;
    const HandRig* rig;
    Shooter* hand;
    bool is_blue;  // a flag, not a member pointer: GCC 12's UBSan misreads those calls
  };
  const Case cases[] = {
      {"blue", &blue, &Left(), true},
      {"red", &red, &Right(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HandRig& rig = *c.rig;
    Shooter& hand = *c.hand;
    ASSERT_FALSE(rig.root->activeSelf());
    if (c.is_blue) {
      controller->Shoot_Blue_Hand();
    } else {
      controller->Shoot_Red_Hand();
    }
    EXPECT_TRUE(rig.root->activeSelf());

    Frames(kHalfSlide);  // halfway out: only z moves, and the line follows the tip
    EXPECT_NEAR(TipZ(rig), Shooter::kRestDistance + kHalfSlide * kTipStep, 1e-4f);
    EXPECT_FLOAT_EQ(rig.tip->localPosition().x, rig.rest.x);
    EXPECT_FLOAT_EQ(rig.tip->localPosition().y, rig.rest.y);
    ExpectNear(rig.line->GetPosition(0), rig.base->position());
    ExpectNear(LineEnd(rig), rig.tip->position());

    Frames(kHalfSlide);  // full reach after moveSpeed seconds; the return begins
    EXPECT_NEAR(TipZ(rig), kLength, 1e-4f);
    EXPECT_TRUE(Returning(hand));

    Frames(kHalfSlide);
    EXPECT_NEAR(TipZ(rig), kLength - kHalfSlide * kTipStep, 1e-4f);
    ExpectNear(LineEnd(rig), rig.tip->position());
    Frames(kHalfSlide - 1);
    EXPECT_GT(TipZ(rig), Shooter::kRestDistance + kTipStep / 2);

    Frames(1);  // back after moveSpeed seconds more, exactly at the recorded rest
    EXPECT_EQ(rig.tip->localPosition(), rig.rest);
    EXPECT_FALSE(Returning(hand));
    EXPECT_FALSE(hand.StopToEnd);
    EXPECT_EQ(rig.line->positionCount(), 2);
    ExpectNear(LineEnd(rig), rig.tip->position());
  }
}

TEST_F(HandsTest, FiringAHandThatIsOutStartsASecondSlide) {
  controller->Shoot_Blue_Hand();
  Frames(kHalfSlide);
  controller->Shoot_Blue_Hand();
  Frames(1);
  EXPECT_NEAR(TipZ(blue), Shooter::kRestDistance + kTipStep, 1e-4f);
  // The first slide's return wins over the second slide, whose own end
  // finds a return running and starts no other.
  Frames(2 * kSlideFrames - kHalfSlide - 1);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_FALSE(Returning(Left()));
  Frames(kSlideFrames);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
}

TEST_F(HandsTest, APinnedHandWaitsForResetShootThenReturnsFromFullLength) {
  GameObject* handle = Handle(blue, "LeftHandle", 3);
  controller->Shoot_Blue_Hand();
  Frames(kSlideFrames + kHalfSlide);  // caught on the way out; the slide has ended since
  ASSERT_EQ(Left().selecteInstance.get(), &handle->transform());
  EXPECT_TRUE(Left().StopToEnd);
  EXPECT_FALSE(Returning(Left()));
  ExpectNear(blue.tip->position(), handle->transform().position());
  ExpectNear(LineEnd(blue), handle->transform().position());

  // Released as the hand grab releases it, the handle taken away.
  handle->SetActive(false);
  Left().selecteInstance.Reset();
  Left().ResetShoot();
  Frames(1);
  EXPECT_NEAR(TipZ(blue), kLength - kTipStep, 1e-4f);
  ExpectNear(LineEnd(blue), blue.tip->position());
  Frames(kSlideFrames - 2);
  EXPECT_NEAR(TipZ(blue), Shooter::kRestDistance + kTipStep, 1e-4f);
  Frames(1);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_FALSE(Left().StopToEnd);
}

TEST_F(HandsTest, ResetShootDuringAReturnDropsTheBendsButStartsNoSecondReturn) {
  controller->Shoot_Blue_Hand();
  Frames(kSlideFrames + 10);  // ten frames into the return
  Left().points.push_back({1, 2, 3});
  Left().points.push_back({2, 2, 3});
  Left().DrawLines();
  ASSERT_EQ(blue.line->positionCount(), 3);

  Left().ResetShoot();
  EXPECT_EQ(blue.line->positionCount(), 2);
  ASSERT_EQ(Left().points.size(), 1u);
  EXPECT_EQ(Left().points[0], blue.line->GetPosition(0));
  Frames(1);  // still the first return, not a new one from full length
  EXPECT_NEAR(TipZ(blue), kLength - 11 * kTipStep, 1e-4f);
  Frames(kSlideFrames - 11);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_FALSE(Returning(Left()));
}

TEST_F(HandsTest, TheBlueLineRunsAroundTwoBendsUntilTheReturnStarts) {
  const Vector3 bend1{-2, 1, 4}, bend2{-3, 1, 6};
  Bend(Left(), 1, bend1);
  Frames(1);
  Bend(Left(), 2, bend2);
  Frames(1);
  ASSERT_EQ(blue.line->positionCount(), 4);
  ExpectNear(blue.line->GetPosition(0), blue.base->position());
  EXPECT_EQ(blue.line->GetPosition(1), bend1);
  EXPECT_EQ(blue.line->GetPosition(2), bend2);
  ExpectNear(blue.line->GetPosition(3), blue.tip->position());
  EXPECT_EQ(Left().points.size(), 3u);

  controller->Shoot_Blue_Hand();
  Frames(kHalfSlide);  // going out, the bends stay and the end follows the tip
  ASSERT_EQ(blue.line->positionCount(), 4);
  EXPECT_EQ(blue.line->GetPosition(2), bend2);
  ExpectNear(blue.line->GetPosition(3), blue.tip->position());

  Frames(kSlideFrames - kHalfSlide);  // the return has started: base to tip again
  ASSERT_TRUE(Returning(Left()));
  EXPECT_EQ(blue.line->positionCount(), 2);
  ExpectNear(LineEnd(blue), blue.tip->position());
  EXPECT_EQ(Left().points.size(), 1u);
}

TEST_F(HandsTest, RequestsAreServedOnTheControllersNextFrame) {
  world().input().QueueKeyDown(KeyCode::H);
  world().input().QueueKeyDown(KeyCode::G);
  Left().DebugAddLine = true;
  Right().DebugAddLine = true;
  Frames(1);
  // The keys only raise the fire requests.
  EXPECT_TRUE(Left().DebugLine);
  EXPECT_TRUE(Right().DebugLine);
  EXPECT_EQ(blue.tip->localPosition(), blue.rest);
  EXPECT_EQ(red.tip->localPosition(), red.rest);
  // Only the blue hand's add-point request is served.
  EXPECT_EQ(blue.line->positionCount(), 3);
  EXPECT_FALSE(Left().DebugAddLine);
  EXPECT_EQ(red.line->positionCount(), 2);
  EXPECT_TRUE(Right().DebugAddLine);

  Frames(1);  // both fire together
  for (const HandRig* rig : {&blue, &red}) {
    EXPECT_TRUE(rig->root->activeSelf());
    EXPECT_NEAR(TipZ(*rig), Shooter::kRestDistance + kTipStep, 1e-4f);
  }
  EXPECT_FALSE(Left().DebugLine);
  EXPECT_FALSE(Right().DebugLine);
}

}  // namespace
}  // namespace reach::game::testing
