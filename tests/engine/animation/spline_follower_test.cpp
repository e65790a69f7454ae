// The spline follower: speed in arc length, clip range, end events raised once
// per arrival, wrap modes, and a resting follower riding a changing spline.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/spline.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

constexpr double kPi = 3.14159265358979323846;

class SplineFollowerTest : public testing::WorldTest {
 protected:
  SplineComputer* MakeSpline(std::vector<SplinePoint> points) {
    SplineComputer* c = Make("spline")->AddComponent<SplineComputer>();
    c->SetPoints(points);
    return c;
  }
  // A straight spline 10 long along +z.
  SplineComputer* MakeLine() { return MakeSpline({Vector3(0, 0, 0), Vector3(0, 0, 10)}); }

  // Counts both events and records the percents they carry.
  SplineFollower* MakeFollower(SplineComputer* spline, double percent, SplineDirection direction,
                               float speed) {
    SplineFollower* f = Make("follower")->AddComponent<SplineFollower>();
    f->SetSpline(spline);
    f->SetPercent(percent);
    f->SetDirection(direction);
    f->SetFollowSpeed(speed);
    f->onBeginningReached().AddListener([this](double p) { beginnings_.push_back(p); });
    f->onEndReached().AddListener([this](double p) { ends_.push_back(p); });
    return f;
  }

  std::vector<double> beginnings_, ends_;
};

// 60 units per second at 60 frames per second: one unit of the 10-long line per frame.
constexpr float kUnitPerFrame = 60;

TEST_F(SplineFollowerTest, RunningBackwardReportsTheBeginningOncePerArrival) {
  SplineFollower* f = MakeFollower(MakeLine(), 1, SplineDirection::Backward, kUnitPerFrame);

  Step(5);
  EXPECT_NEAR(f->percent(), 0.5, 1e-6);
  EXPECT_NEAR(f->transform().position().z, 5, 1e-4);
  EXPECT_TRUE(beginnings_.empty());

  Step(6);
  EXPECT_EQ(beginnings_, std::vector<double>{0.0});
  EXPECT_EQ(f->percent(), 0);
  EXPECT_EQ(f->transform().position(), Vector3(0, 0, 0));

  // Resting at the beginning with following still on: no further reports.
  Step(30);
  EXPECT_EQ(beginnings_.size(), 1u);
  EXPECT_TRUE(ends_.empty());

  // Away and back again: a second arrival.
  f->SetDirection(SplineDirection::Forward);
  Step(3);
  EXPECT_NEAR(f->percent(), 0.3, 1e-6);
  f->SetDirection(SplineDirection::Backward);
  Step(5);
  EXPECT_EQ(beginnings_, (std::vector<double>{0.0, 0.0}));
}

TEST_F(SplineFollowerTest, PlacingOrStartingAtAnEndIsNotReachingIt) {
  SplineFollower* f = MakeFollower(MakeLine(), 0.5, SplineDirection::Backward, kUnitPerFrame);
  f->SetPercent(0);
  Step(10);
  EXPECT_TRUE(beginnings_.empty());
  EXPECT_EQ(f->percent(), 0);
}

TEST_F(SplineFollowerTest, SpeedIsArcLengthPerSecondAndTheClipRangeBoundsTheRun) {
  std::vector<SplinePoint> arc;
  for (int k = 0; k <= 8; ++k)
    arc.emplace_back(Vector3(3 * std::cos(kPi * k / 8), 0, 3 * std::sin(kPi * k / 8)));
  SplineComputer* spline = MakeSpline(arc);
  SplineFollower* f = MakeFollower(spline, 0.1, SplineDirection::Forward, 1.5f);
  f->SetClipRange(0.25, 0.75);
  EXPECT_EQ(f->percent(), 0.25);  // pulled into the range

  Step(60);  // one second
  EXPECT_NEAR(spline->CalculateLength(0.25, f->percent()), 1.5, 1e-3);
  const SplineSample here = spline->Evaluate(f->percent());
  EXPECT_LT(glm::length(f->transform().position() - here.position), 1e-4f);
  EXPECT_LT(glm::length(f->transform().forward() - here.forward), 1e-3f);

  StepSeconds(10);
  EXPECT_EQ(ends_, std::vector<double>{0.75});
  EXPECT_EQ(f->percent(), 0.75);
  EXPECT_TRUE(beginnings_.empty());
}

TEST_F(SplineFollowerTest, WrapModesCarryTheOverflowPastTheEnd) {
  struct Case {
    FollowerWrap wrap;
    double percent_after;
    SplineDirection direction_after;
  };
  const Case cases[] = {
      {FollowerWrap::Default, 1.0, SplineDirection::Forward},
      {FollowerWrap::Loop, 0.05, SplineDirection::Forward},
      {FollowerWrap::PingPong, 0.95, SplineDirection::Backward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wrap));
    ends_.clear();
    SplineFollower* f = MakeFollower(MakeLine(), 0.85, SplineDirection::Forward, kUnitPerFrame);
    f->SetWrapMode(c.wrap);
    Step(2);  // 0.85 -> 0.95 -> 1.05
    EXPECT_EQ(ends_, std::vector<double>{1.0});
    EXPECT_NEAR(f->percent(), c.percent_after, 1e-6);
    EXPECT_EQ(f->direction(), c.direction_after);
  }
}

TEST_F(SplineFollowerTest, AStoppedFollowerStaysAtItsPercentAsTheSplineChanges) {
  SplineComputer* spline = MakeLine();
  SplineFollower* f = MakeFollower(spline, 0.5, SplineDirection::Forward, kUnitPerFrame);
  f->SetFollow(false);
  Step(5);
  EXPECT_EQ(f->percent(), 0.5);

  spline->SetPoint(1, Vector3(0, 0, 20));
  Step();
  EXPECT_NEAR(f->transform().position().z, 10, 1e-4);
  EXPECT_TRUE(ends_.empty());

  // A listener may stop the follower from inside the event, as a rope does.
  f->onEndReached().AddListener([f](double) { f->SetFollow(false); });
  f->SetFollow(true);
  Step(30);
  EXPECT_EQ(ends_.size(), 1u);
  EXPECT_FALSE(f->follow());
  EXPECT_EQ(f->percent(), 1);
}

}  // namespace
}  // namespace reach
