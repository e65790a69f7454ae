// The rope: presses that send the follower and reveal the rope, the stop at
// the spline's beginning, pinning and freezing the last point, and the rope
// piece that jumps to a bander.

#include "world/rope.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/spline.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

#include "support/world_fixture.h"
#include "world/rope_instance.h"

namespace reach::game {
namespace {

using reach::testing::WorldTest;

class RopeTest : public WorldTest {
 protected:
  static constexpr float kLength = 40;  // two seconds of travel at the rope's speed

  void SetUp() override {
    GameObject* go = Make("Rope");
    computer = go->AddComponent<SplineComputer>();
    computer->SetType(SplineType::Linear);
    const std::vector<SplinePoint> points{Vector3{0, 0, 0}, Vector3{kLength / 2, 0, 0},
                                          Vector3{kLength, 0, 0}};
    computer->SetPoints(points);
    renderer = go->AddComponent<SplineRenderer>();
    renderer->SetSpline(computer);

    follower = Make("Hook")->AddComponent<SplineFollower>();
    follower->SetSpline(computer);
    follower->SetFollow(false);
    follower->SetDirection(SplineDirection::Backward);
    follower->SetPercent(1);

    target = Make("Target");
    rope = go->AddComponent<Rope>();
    rope->follower = follower;
    rope->computer = computer;
    rope->_renderer = renderer;
    rope->followerPosition = &target->transform();
    Step();
  }

  void Press() {
    world().input().QueuePointerDown(0, {100, 100});
    Step();
    world().input().QueuePointerUp(0, {100, 100});
  }
  int Subscriptions() { return follower->onBeginningReached().RuntimeListenerCount(); }
  Vector3 LastPoint() { return computer->GetPoint(computer->pointCount() - 1).position; }

  SplineComputer* computer = nullptr;
  SplineRenderer* renderer = nullptr;
  SplineFollower* follower = nullptr;
  GameObject* target = nullptr;
  Rope* rope = nullptr;
};

TEST_F(RopeTest, EachPressSubscribesOnceAndReachingTheBeginningUndoesThemAll) {
  Press();
  EXPECT_TRUE(follower->follow());
  EXPECT_FLOAT_EQ(follower->followSpeed(), Rope::kFollowSpeed);
  EXPECT_LT(renderer->clipTo(), 0.1) << "the reveal starts from nothing";
  StepSeconds(0.3);
  const double revealed = renderer->clipTo();
  EXPECT_GT(revealed, 0.7);

  follower->SetFollowSpeed(5);
  Press();  // while moving: full speed again, and the reveal starts over
  EXPECT_FLOAT_EQ(follower->followSpeed(), Rope::kFollowSpeed);
  EXPECT_LT(renderer->clipTo(), 0.1);
  Press();
  EXPECT_EQ(Subscriptions(), 3);
  StepSeconds(0.45);
  EXPECT_DOUBLE_EQ(renderer->clipTo(), 1);

  StepSeconds(2);  // the follower reaches the beginning
  EXPECT_DOUBLE_EQ(follower->percent(), 0);
  EXPECT_FALSE(follower->follow());
  EXPECT_EQ(Subscriptions(), 0);
  EXPECT_DOUBLE_EQ(renderer->clipTo(), 0);

  // The next trip travels and reveals again, with one handler.
  follower->SetPercent(1);
  Press();
  EXPECT_TRUE(follower->follow());
  EXPECT_EQ(Subscriptions(), 1);
  StepSeconds(2.5);
  EXPECT_FALSE(follower->follow());
  EXPECT_EQ(Subscriptions(), 0);
}

TEST_F(RopeTest, ReachingTheBeginningDuringTheRevealShowsTheRopeAgainAfterTheHide) {
  follower->SetPercent(0.05);  // two units from the beginning: reached in 0.1 s
  Press();
  StepSeconds(0.15);
  EXPECT_FALSE(follower->follow());
  EXPECT_EQ(Subscriptions(), 0);
  StepSeconds(0.3);  // the reveal outlives the hide
  EXPECT_DOUBLE_EQ(renderer->clipTo(), 1);
}

TEST_F(RopeTest, PinsTheLastPointAndARecalculationPutsItBackOneFrame) {
  // Before any pinning frame there is no shape to go back to.
  rope->Recaluate = true;
  Step();
  EXPECT_FALSE(rope->Recaluate);
  EXPECT_EQ(LastPoint(), (Vector3{kLength, 0, 0}));

  rope->StartFollowing = true;
  target->transform().SetPosition({5, 5, 0});
  Step();
  EXPECT_EQ(LastPoint(), (Vector3{5, 5, 0}));
  target->transform().SetPosition({6, 6, 0});
  Step();
  EXPECT_EQ(LastPoint(), (Vector3{6, 6, 0}));

  // Pinned and then set back in one frame: the previous frame's pin stays.
  target->transform().SetPosition({7, 7, 0});
  rope->Recaluate = true;
  Step();
  EXPECT_FALSE(rope->StartFollowing);
  EXPECT_FALSE(rope->Recaluate);
  EXPECT_EQ(LastPoint(), (Vector3{6, 6, 0}));
  EXPECT_EQ(computer->GetPoint(0).position, (Vector3{0, 0, 0}));

  target->transform().SetPosition({8, 8, 0});
  Press();  // a press does not start pinning again
  Step(3);
  EXPECT_FALSE(rope->StartFollowing);
  EXPECT_EQ(LastPoint(), (Vector3{6, 6, 0}));
}

TEST_F(RopeTest, ARopePieceJumpsOnlyToABanderContact) {
  struct Case {
    const char* tag;
    bool moves;
  };
  for (const Case& c : {Case{"RopeBander", true}, Case{"ropebander", false}, Case{"Player", false},
                        Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    GameObject* piece = Make("Piece");
    piece->transform().SetPosition({1, 2, 3});
    auto* instance = piece->AddComponent<RopeInstance>();
    GameObject* other = Make("Other");
    other->SetTag(c.tag);
    Collision hit;
    hit.collider = other->AddComponent<SphereCollider>();
    hit.contactCount = 2;
    hit.contacts[0].point = {4, 5, 6};
    hit.contacts[1].point = {9, 9, 9};
    instance->OnCollisionEnter(hit);
    EXPECT_EQ(piece->transform().position(), (c.moves ? Vector3{4, 5, 6} : Vector3{1, 2, 3}));
  }
}

}  // namespace
}  // namespace reach::game
