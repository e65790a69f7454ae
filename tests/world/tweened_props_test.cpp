// Sliding doors, turning and sweeping props, the recoloured button and the
// self-destroying object.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/render_components.h"

#include "support/world_fixture.h"
#include "world/camera_rotations.h"
#include "world/change_button_mat.h"
#include "world/destoryer.h"
#include "world/door_animation.h"
#include "world/rotate_obj.h"
#include "world/rotator.h"

namespace reach::game {
namespace {

using reach::testing::WorldTest;

constexpr float kEighth = 0.125f;  // exact in binary, so tween fractions are exact

// Yaw difference folded into (-180, 180], for angles the engine reports in 0..360.
float YawDelta(float a, float b) {
  // std::fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and a
  // single correction is enough. For 5 and 350 it gives -345, which becomes 15; exactly -180
  // becomes 180.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

class TweenedPropsTest : public WorldTest {
 protected:
  // Rounds to whole frames of 1/8 s: 0.5 s is 4 frames and 0 s is none. Use multiples of 1/8,
  // since other lengths are rounded to the nearest frame.
  void StepFor(float seconds) { Step(static_cast<int>(std::lround(seconds / kEighth)), kEighth); }
  float Yaw(GameObject* go) { return go->transform().eulerAngles().y; }
  // Sets pitch and roll to zero as well.
  void SetYaw(GameObject* go, float yaw) { go->transform().SetEulerAngles({0, yaw, 0}); }
};

// --- DoorAnimation ---

TEST_F(TweenedPropsTest, EachSlideMovesOneWorldAxisToItsTargetCoordinate) {
  struct Case {
    const char* op;
    void (DoorAnimation::*fn)();
    // Index into Vector3: 0 is x, 1 is y, 2 is z.
    int axis;
  };
  const Case cases[] = {{"DoorOpenOnly", &DoorAnimation::DoorOpenOnly, 1},
                        {"BrigdeOpenZOnly", &DoorAnimation::BrigdeOpenZOnly, 2},
                        {"BrigdeOpenXOnly", &DoorAnimation::BrigdeOpenXOnly, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    GameObject* door = Make("Door");
    GameObject* mesh = Make("DoorMesh", &door->transform());
    mesh->transform().SetPosition({2, 2, 2});
    auto* anim = door->AddComponent<DoorAnimation>();
    anim->DoorMesh = mesh;
    // The same value on all three axes, so a slide that moved a wrong axis would show up in the
    // checks below.
    anim->moveDir = {20, 20, 20};
    anim->time = 1;

    (anim->*c.fn)();
    StepFor(0.5f);
    // Half way from 2 to 20 is 11. Had moveDir been an offset, the mesh would be at 2 + 10 = 12.
    EXPECT_FLOAT_EQ(mesh->transform().position()[c.axis], 11) << "a target, not an offset";
    // The other axes keep what they are now, not what they were when called.
    Vector3 moved = mesh->transform().position();
    // The modulo picks the other two axes for any case: for z (2) they are x (0) and y (1). One is
    // changed in mid-slide and the other left alone, and both must keep their values to the end.
    moved[(c.axis + 1) % 3] = -5;
    mesh->transform().SetPosition(moved);
    StepFor(0.5f);
    const Vector3 p = mesh->transform().position();
    EXPECT_FLOAT_EQ(p[c.axis], 20);
    EXPECT_FLOAT_EQ(p[(c.axis + 1) % 3], -5);
    EXPECT_FLOAT_EQ(p[(c.axis + 2) % 3], 2);
  }
}

// A slide of zero length is still a running tween: it writes the target every frame until its time
// is up, and so undoes a push made meanwhile.
TEST_F(TweenedPropsTest, SlideAlreadyAtItsTargetHoldsThereForItsTime) {
  GameObject* mesh = Make("DoorMesh");
  mesh->transform().SetPosition({0, 7, 0});
  auto* anim = Make("Door")->AddComponent<DoorAnimation>();
  anim->DoorMesh = mesh;
  anim->moveDir = {0, 7, 0};
  anim->time = 1;
  anim->DoorOpenOnly();
  StepFor(0.25f);
  mesh->transform().SetPosition({0, 3, 0});  // pushed away while the tween runs
  StepFor(0.25f);
  EXPECT_FLOAT_EQ(mesh->transform().position().y, 7);
  StepFor(1);
  mesh->transform().SetPosition({0, 3, 0});
  StepFor(0.25f);
  EXPECT_FLOAT_EQ(mesh->transform().position().y, 3) << "nothing writes after `time`";
}

TEST_F(TweenedPropsTest, SecondSlideStartsFromHalfWayAndTheLaterTweenWins) {
  GameObject* mesh = Make("DoorMesh");
  auto* anim = Make("Door")->AddComponent<DoorAnimation>();
  anim->DoorMesh = mesh;
  anim->moveDir = {0, 10, 0};
  anim->time = 2;
  anim->DoorOpenOnly();
  StepFor(1);
  ASSERT_FLOAT_EQ(mesh->transform().position().y, 5);
  anim->DoorOpenOnly();  // 5 -> 10 over 2 s, overlapping the first
  struct Expect {
    float after;  // seconds since the second call
    float y;
  };
  // The second tween covers 5 units in 2 s: 5 + 1.25 = 6.25 after 0.5 s, where the first alone
  // would be at 7.5. The first ends after 1 s, and the second carries on to 10.
  for (const Expect& e : {Expect{0.5f, 6.25f}, Expect{1.5f, 8.75f}, Expect{2, 10}}) {
    // The second call was made at 1 s on the world clock, so time - 1 is the time since then.
    // Subtracting it turns each absolute moment into the wait still left.
    StepFor(e.after - static_cast<float>(world().time().time - 1));
    EXPECT_FLOAT_EQ(mesh->transform().position().y, e.y) << e.after;
  }
}

TEST_F(TweenedPropsTest, OpenAndCloseReturnsToTheCallHeightAfterTwiceTheTime) {
  GameObject* mesh = Make("DoorMesh");
  mesh->transform().SetPosition({1, 1, 1});
  auto* anim = Make("Door")->AddComponent<DoorAnimation>();
  anim->DoorMesh = mesh;
  // Only y matters here: the mesh goes from 1 up to 4 and back to 1. The 9s would show up in x or
  // z if the call used them.
  anim->moveDir = {9, 4, 9};
  anim->time = 1;
  anim->DoorOpen_And_Close();
  struct Expect {
    float at;
    float y;
  };
  for (const Expect& e : {Expect{0.5f, 2.5f}, Expect{1, 4}, Expect{1.5f, 2.5f}, Expect{2, 1}}) {
    StepFor(e.at - static_cast<float>(world().time().time));
    EXPECT_FLOAT_EQ(mesh->transform().position().y, e.y) << e.at;
  }
  // Moves the mesh off its resting height after both legs; a tween still running would pull it
  // back.
  mesh->transform().SetPosition({1, 6, 1});
  StepFor(0.5f);
  EXPECT_FLOAT_EQ(mesh->transform().position().y, 6) << "two legs, then the tween is done";
  EXPECT_FLOAT_EQ(mesh->transform().position().x, 1);
}

TEST_F(TweenedPropsTest, DebugOpenOpensOnTheNextFrameOnce) {
  GameObject* mesh = Make("DoorMesh");
  auto* anim = Make("Door")->AddComponent<DoorAnimation>();
  anim->DoorMesh = mesh;
  anim->moveDir = {0, 4, 0};
  anim->time = 1;
  anim->DebugOpen = true;
  // Eight frames are exactly the slide's one second. Reaching 4 by then means the slide began in
  // the first of them.
  StepFor(1);
  EXPECT_FALSE(anim->DebugOpen);
  EXPECT_FLOAT_EQ(mesh->transform().position().y, 4);
  mesh->transform().SetPosition({0, 0, 0});
  StepFor(0.5f);
  EXPECT_FLOAT_EQ(mesh->transform().position().y, 0) << "cleared: no second slide";
}

// DoorMesh stays null. Both calls have to accept that and leave no tween behind.
TEST_F(TweenedPropsTest, SlideWithoutAMeshDoesNothing) {
  auto* anim = Make("Door")->AddComponent<DoorAnimation>();
  anim->moveDir = {0, 4, 0};
  anim->time = 1;
  anim->DoorOpenOnly();
  anim->DoorOpen_And_Close();
  StepFor(2);
  EXPECT_EQ(world().tweens().ActiveCount(), 0);
}

// --- Rotator ---

TEST_F(TweenedPropsTest, RotatorGuardsAllButPositive90OnceTheFirstUpdateRan) {
  // Each row makes two requests of one Rotator. The guard goes up in the first tween's first
  // update, so step_between decides whether the second request meets it.
  struct Case {
    const char* name;
    std::function<void(Rotator&)> first, second;
    bool step_between;  // one frame between the two requests
    float final_yaw;
  };
  auto pos90 = [](Rotator& r) { r.RotateObjectPositive90(); };
  auto neg90 = [](Rotator& r) { r.RotateObjectNegative90(); };
  auto pos180 = [](Rotator& r) { r.RotateObjectPositive180(); };
  auto neg180 = [](Rotator& r) { r.RotateObjectNegative180(); };
  // After one 1/8 s frame of a +90 turn the yaw reads 5.625; an overlapping
  // turn starts there and, being updated later, wins every frame.
  const Case cases[] = {
      {"-90 during a turn is ignored", pos90, neg90, true, 90},
      {"+180 during a turn is ignored", pos90, pos180, true, 90},
      {"-180 during a turn is ignored", pos90, neg180, true, 90},
      {"+90 during a turn overlaps it", neg90, pos90, true, -5.625f + 90},
      {"same frame: the guard is not up yet", pos180, neg90, false, -90},
      {"same frame: -180 after +90", pos90, neg180, false, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Make("Rotator");
    auto* r = go->AddComponent<Rotator>();
    c.first(*r);
    EXPECT_FALSE(r->IsRotating()) << "raised by the first update, not the request";
    if (c.step_between) {
      Step(1, kEighth);
      EXPECT_TRUE(r->IsRotating());
    }
    c.second(*r);
    // A turn takes 2 s, since 90 degrees at 5.625 per 1/8 s is 16 frames. The wait is counted from
    // the second request, so an overlapping turn has just finished as well.
    StepFor(2);
    EXPECT_NEAR(YawDelta(Yaw(go), c.final_yaw), 0, 1e-3f);
    EXPECT_FALSE(r->IsRotating());
    world().Destroy(go);
    Step();
  }
}

TEST_F(TweenedPropsTest, RotatorTweensTheReportedYawUnwrapped) {
  GameObject* go = Make("Rotator");
  go->transform().SetEulerAngles({10, 300, 0});
  auto* r = go->AddComponent<Rotator>();
  // The premise of the test: the turn starts from the reported 300, not from an equivalent such as
  // -60.
  ASSERT_NEAR(Yaw(go), 300, 1e-3f);
  r->RotateObjectPositive90();  // 300 -> 390, the long way round would pass 165
  StepFor(1);
  EXPECT_NEAR(YawDelta(Yaw(go), 345), 0, 1e-3f);
  EXPECT_NEAR(go->transform().eulerAngles().x, 10, 1e-3f) << "pitch kept";
  StepFor(1);
  // The tween ends at 390, which reads back as 30.
  EXPECT_NEAR(YawDelta(Yaw(go), 30), 0, 1e-3f);
  EXPECT_FALSE(r->IsRotating());
}

TEST_F(TweenedPropsTest, RotatorDebugFlagsActInOneFrameAndClear) {
  GameObject* go = Make("Rotator");
  auto* r = go->AddComponent<Rotator>();
  // Both in one Update: the -90 comes before the +90's first update, so both run.
  r->DebugRotatePositive = true;
  // Ending at -90 shows that the negative flag is handled after the positive one, as the tween
  // made later wins.
  r->DebugRotateNegative = true;
  Step(1, kEighth);
  EXPECT_FALSE(r->DebugRotatePositive);
  EXPECT_FALSE(r->DebugRotateNegative);
  StepFor(2);
  EXPECT_NEAR(YawDelta(Yaw(go), -90), 0, 1e-3f);
}

// --- rotateObj, CameraRotations ---

TEST_F(TweenedPropsTest, RotateObjSpinsAboutItsOwnZ) {
  GameObject* go = Make("Spinner");
  // A yaw of 90 moves the object's own z axis away from the world's, so the two kinds of spin give
  // different results.
  go->transform().SetEulerAngles({0, 90, 0});
  go->AddComponent<rotateObj>();
  StepFor(2);
  // The spin is multiplied on the right, which applies it in the object's own frame; on the left
  // it would turn about the world's z. 50 degrees in 2 s is 25 degrees per second.
  const Quaternion expected = EulerToQuaternion({0, 90, 0}) * EulerToQuaternion({0, 0, 50});
  EXPECT_LT(AngleBetween(go->transform().rotation(), expected), 1e-2f);
}

TEST_F(TweenedPropsTest, CameraSweepAimsAtTheNearestEquivalentOf60) {
  struct Case {
    float start;
    float aim;  // the equivalent of 60 the sweep heads for
  };
  // 240 is as far from 60 as from 420: the tie goes to 420.
  for (const Case& c : {Case{0, 60}, Case{200, 60}, Case{240, 420}, Case{300, 420}}) {
    SCOPED_TRACE(c.start);
    GameObject* go = Make("Camera");
    go->transform().SetEulerAngles({5, c.start, 0});
    go->AddComponent<CameraRotations>();
    StepFor(4);
    // 60 and 420 are the same facing, so only the half-way point shows which way the sweep went.
    // From 240 it passes 330; heading for 60 it would pass 150.
    EXPECT_NEAR(YawDelta(Yaw(go), (c.start + c.aim) / 2), 0, 1e-3f);
    EXPECT_NEAR(go->transform().eulerAngles().x, 5, 1e-3f);
    StepFor(4);
    EXPECT_NEAR(YawDelta(Yaw(go), c.aim), 0, 1e-3f);
    // A leg takes 8 s, so this is one whole leg back to the start.
    StepFor(8);
    EXPECT_NEAR(YawDelta(Yaw(go), c.start), 0, 1e-3f) << "ping-pong back";
    world().Destroy(go);
    Step();
  }
}

TEST_F(TweenedPropsTest, CameraSweepStopsAfter1998Legs) {
  world().SetFixedDeltaTime(8);  // whole legs per frame without a flood of fixed steps
  GameObject* go = Make("Camera");
  go->AddComponent<CameraRotations>();
  // Every 8 s frame is exactly one leg, so the number of frames is the number of legs: odd counts
  // end at 60, even ones at 0.
  Step(1997, 8);
  EXPECT_NEAR(YawDelta(Yaw(go), 60), 0, 1e-3f) << "an odd leg count ends out at 60";
  Step(1, 8);
  EXPECT_NEAR(YawDelta(Yaw(go), 0), 0, 1e-3f);
  // An arbitrary yaw off the sweep's end points. If another leg ran, the next frame would
  // overwrite it.
  SetYaw(go, 33);
  Step(1, 8);
  EXPECT_NEAR(YawDelta(Yaw(go), 33), 0, 1e-3f) << "15,984 s in all, then it stops";
}

// --- changeButtonMat, Destoryer ---

TEST_F(TweenedPropsTest, ChangeMatRecoloursOnlyThisRenderersOwnMaterial) {
  // Both renderers start from this one material, so a colour written into it directly would show
  // on the other button too.
  Material shared;
  shared.SetColor({0.2f, 0.2f, 0.2f, 1});
  GameObject* button = Make("Button");
  auto* pressed = button->AddComponent<MeshRenderer>();
  pressed->SetSharedMaterial(&shared);
  auto* other = Make("OtherButton")->AddComponent<MeshRenderer>();
  other->SetSharedMaterial(&shared);
  auto* change = button->AddComponent<changeButtonMat>();
  change->_Color = {0, 1, 0, 1};
  Step();  // Start finds the renderer

  change->ChangeMat();
  EXPECT_EQ(pressed->drawnColor(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(other->drawnColor(), (Color{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(shared.color(), (Color{0.2f, 0.2f, 0.2f, 1}));

  auto* bare = Make("Bare")->AddComponent<changeButtonMat>();
  Step();
  bare->ChangeMat();  // no renderer on its object: nothing to colour
}

// Every enable schedules its own destruction using the timer's value at that moment, and later
// changes do not withdraw it.
TEST_F(TweenedPropsTest, DestoryerSchedulesADestructionOnEveryEnable) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> at_half_second;
    // The two times bracket the due moment by one frame each way. The third case is due at 0.5 +
    // 0.125 = 0.625 s, so it is alive at 0.5 s and gone by 0.75 s.
    float alive_at, gone_at;  // seconds since the component was added
  };
  const Case cases[] = {
      {"enabled once", [](GameObject*) {}, 0.875f, 1.125f},
      {"disabling cancels nothing", [](GameObject* go) { go->SetActive(false); }, 0.875f, 1.125f},
      {"re-enabling schedules again, with the timer of then",
       [](GameObject* go) {
         auto* d = go->GetComponent<Destoryer>();
         d->SetEnabled(false);
         d->timer = 0.125f;
         d->SetEnabled(true);
       },
       0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Make("Debris");
    // Tells whether the object still exists after its destruction, when the raw pointer can no
    // longer be used.
    Ref<GameObject> ref(go);
    go->SetActive(false);  // so the timer is set before the first enable, as content does
    go->AddComponent<Destoryer>()->timer = 1;
    go->SetActive(true);
    // The world clock runs on from case to case, so each case measures from its own start.
    const double t0 = world().time().time;
    StepFor(0.5f);
    c.at_half_second(go);
    StepFor(c.alive_at - static_cast<float>(world().time().time - t0));
    EXPECT_TRUE(ref.IsAlive());
    StepFor(c.gone_at - static_cast<float>(world().time().time - t0));
    EXPECT_FALSE(ref.IsAlive());
    // Runs past the first schedule of the re-enabled case, which comes due at 1 s when the object
    // is already gone.
    StepFor(1.5f);
  }

  // Never enabled, never scheduled; the countdown starts when it is.
  GameObject* parked = Make("Parked");
  Ref<GameObject> ref(parked);
  parked->SetActive(false);
  parked->AddComponent<Destoryer>()->timer = 1;
  // Three times the timer, so a countdown begun when the component was added would have ended long
  // ago.
  StepFor(3);
  ASSERT_TRUE(ref.IsAlive());
  parked->SetActive(true);
  // Counted from the activation: still there after 0.875 s, gone after 1.125 s.
  StepFor(0.875f);
  EXPECT_TRUE(ref.IsAlive());
  StepFor(0.25f);
  EXPECT_FALSE(ref.IsAlive());
}

}  // namespace
}  // namespace reach::game
