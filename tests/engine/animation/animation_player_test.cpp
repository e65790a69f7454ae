/*
 * Plays clips on an AnimationPlayer in a test world and checks state weights, state times, end
 * events and the pose written to the transforms. A test wraps a clip in a ClipTransition, hands it
 * to Play, steps the world and looks the state up again with GetState. Clips that hold different x
 * values make the position show the blend, while a clip that ramps x shows the time it was sampled
 * at. The clips are locals of the test and stay alive for as long as it steps the player.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Binary-exact frame lengths, so times land exactly where the tests expect.
constexpr float kEighth = 0.125f;

// A clip that holds the animated object at x = `x` for one second.
std::unique_ptr<AnimationClip> HoldX(float x, bool looping = true) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 1;
  clip->looping = looping;
  clip->AddTrack("").position = {{0, {x, 0, 0}}, {1, {x, 0, 0}}};
  return clip;
}

// x runs from 0 to 10 over one second.
std::unique_ptr<AnimationClip> RampX(bool looping) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = 1;
  clip->looping = looping;
  // x is ten times the sampled time, so 0.25 s reads as 2.5.
  clip->AddTrack("").position = {{0, {0, 0, 0}}, {1, {10, 0, 0}}};
  return clip;
}

// Sets the clip alone, so the fades in these tests come from the argument given to Play.
ClipTransition TransitionOf(AnimationClip& clip) {
  ClipTransition t;
  t.clip = Ref<AnimationClip>(clip);
  return t;
}

class AnimationPlayerTest : public WorldTest {
 protected:
  AnimationPlayer& MakePlayer(const char* name = "Model") {
    return *Make(name)->AddComponent<AnimationPlayer>();
  }
};

TEST_F(AnimationPlayerTest, FixedSpeedFadeFromHalfWeightTakesHalfTheFade) {
  struct Case {
    FadeMode mode;
    int frames_to_full;  // eighths of a second for A to get back from 0.5 to 1
  };
  // A full fade of 1 s moves the weight by 0.125 a frame. From 0.5, fixed speed needs just the
  // missing half, 4 frames; fixed duration takes the whole second, 8 frames, whatever the starting
  // weight.
  for (const Case& c : {Case{FadeMode::FixedSpeed, 4}, Case{FadeMode::FixedDuration, 8}}) {
    SCOPED_TRACE(c.mode == FadeMode::FixedSpeed ? "fixed speed" : "fixed duration");
    auto clip_a = HoldX(0), clip_b = HoldX(10);
    const ClipTransition a = TransitionOf(*clip_a), b = TransitionOf(*clip_b);
    AnimationPlayer& player = MakePlayer();

    // With a fade of 0 the state has its full weight at once, so the fade to B starts from exactly
    // 1 and 0.
    player.Play(a, 0);
    Step(1, kEighth);
    player.Play(b, 1.0f, FadeMode::FixedSpeed);
    Step(4, kEighth);
    ASSERT_FLOAT_EQ(player.GetState(a)->weight(), 0.5f);
    ASSERT_FLOAT_EQ(player.GetState(b)->weight(), 0.5f);
    EXPECT_FLOAT_EQ(player.transform().localPosition().x, 5.0f) << "blended by weight";

    player.Play(a, 1.0f, c.mode);
    // Stops one frame short: at fixed speed A is then at 0.5 + 3 * 0.125 = 0.875.
    Step(c.frames_to_full - 1, kEighth);
    EXPECT_LT(player.GetState(a)->weight(), 1.0f);
    Step(1, kEighth);
    EXPECT_FLOAT_EQ(player.GetState(a)->weight(), 1.0f);
    EXPECT_FLOAT_EQ(player.GetState(b)->weight(), 0.0f);
    EXPECT_FALSE(player.GetState(b)->isPlaying()) << "a state faded out stops";
    EXPECT_FLOAT_EQ(player.transform().localPosition().x, 0.0f);
  }
}

TEST_F(AnimationPlayerTest, FadingOutStatesFallAtTheSameFixedSpeed) {
  auto clip_a = HoldX(0), clip_b = HoldX(10), clip_c = HoldX(20);
  const ClipTransition a = TransitionOf(*clip_a), b = TransitionOf(*clip_b),
                       c = TransitionOf(*clip_c);
  AnimationPlayer& player = MakePlayer();
  player.Play(a, 0);
  player.Play(b, 1.0f);
  Step(2, kEighth);  // a 0.75, b 0.25
  player.Play(c, 1.0f);
  // All three weights move by 0.25: A falls from 0.75 to 0.5, B from 0.25 to 0, C rises from 0 to
  // 0.25. They add up to 0.75 here, so the sum may dip below 1 in the middle of a fade.
  Step(2, kEighth);
  EXPECT_FLOAT_EQ(player.GetState(a)->weight(), 0.5f);
  EXPECT_FLOAT_EQ(player.GetState(b)->weight(), 0.0f);
  EXPECT_FLOAT_EQ(player.GetState(c)->weight(), 0.25f);
  // C has now risen for eight frames and is at 1. A needed six of them to fall from 0.75 to 0, so
  // C alone sets the position.
  Step(6, kEighth);
  EXPECT_FLOAT_EQ(
      player.GetState(a)->weight() + player.GetState(b)->weight() + player.GetState(c)->weight(),
      1.0f);
  EXPECT_FLOAT_EQ(player.transform().localPosition().x, 20.0f);
}

TEST_F(AnimationPlayerTest, EndEventFiresOnceWhenThreeQuartersHavePlayed) {
  struct Case {
    float dt;
    int frames_before;  // frames that leave the clip short of 0.75
  };
  // 0.125 lands exactly on 0.75 (counts as reached); 0.1 steps from 0.7 to 0.8.
  for (const Case& c : {Case{kEighth, 5}, Case{0.1f, 7}}) {
    SCOPED_TRACE(c.dt);
    auto clip = RampX(/*looping=*/true);
    const ClipTransition door = TransitionOf(*clip);
    AnimationPlayer& player = MakePlayer();
    int fired = 0;
    player.Play(door, 0).SetEndEvent(0.75f, [&] { ++fired; });
    // Five eighths make 0.625 and seven tenths about 0.7, both short of the event; the next frame
    // reaches or passes it.
    Step(c.frames_before, c.dt);
    EXPECT_EQ(fired, 0);
    EXPECT_LT(player.GetState(door)->normalizedTime(), 0.75f);
    Step(1, c.dt);
    EXPECT_EQ(fired, 1);
    // Brings the total to 5.75 s with eighths and about 4.8 s with tenths, so the clip passes its
    // three-quarter point several times more.
    Step(40, c.dt);  // several more loops
    EXPECT_EQ(fired, 1) << "once per Play, not once per loop";
    EXPECT_GT(player.GetState(door)->normalizedTime(), 3.0f);
  }
}

TEST_F(AnimationPlayerTest, EndEventBelongsToOnePlayAndToItsOwner) {
  auto clip = RampX(/*looping=*/false);
  auto other_clip = HoldX(3);
  const ClipTransition door = TransitionOf(*clip), other = TransitionOf(*other_clip);
  AnimationPlayer& player = MakePlayer();

  // A new Play clears the event set by the previous one.
  int stale = 0;
  player.Play(door, 0).SetEndEvent(0.75f, [&] { ++stale; });
  // Sets no event of its own, so whatever fires in the next eight frames could only be the old
  // one.
  player.Play(door, 0);
  Step(8, kEighth);
  EXPECT_EQ(stale, 0);

  // After a stop, Play starts over and its event fires again.
  player.Stop();
  int fired = 0;
  player.Play(door, 0).SetEndEvent(0.75f, [&] { ++fired; });
  EXPECT_DOUBLE_EQ(player.GetState(door)->time(), 0.0);
  // Six eighths are exactly 0.75, which counts as reached. Had the state kept its earlier time,
  // the check for 0 above would fail first.
  Step(6, kEighth);
  EXPECT_EQ(fired, 1);

  // Skipped once its owner is destroyed.
  player.Stop();
  GameObject* owner = Make("Door");
  int owned = 0;
  // This overload ties the event to an object: the clip still plays past 0.75, but the callback is
  // dropped with its owner.
  player.Play(door, 0).SetEndEvent(0.75f, *owner, [&] { ++owned; });
  world().Destroy(owner);
  Step(8, kEighth);
  EXPECT_EQ(owned, 0);

  // A callback may play another clip on the same player.
  player.Stop();
  // The callback changes the player's states while the player is handling one of them, so the
  // player must cope with Play being called from inside its own update.
  player.Play(door, 0).SetEndEvent(0.5f, [&] { player.Play(other, 0); });
  Step(4, kEighth);
  EXPECT_TRUE(player.IsPlaying(other));
  // The other clip was started during the previous frame, so its pose is checked after a frame of
  // its own. Without a fade it sets x to 3 undiluted.
  Step(1, kEighth);
  EXPECT_FLOAT_EQ(player.transform().localPosition().x, 3.0f);
}

TEST_F(AnimationPlayerTest, DoorClipSwingsItsHingeAboutY) {
  GameObject* root = Make("marketDoor");
  GameObject* door = Make("Door", &root->transform());
  GameObject* hinge = Make("Hinge", &door->transform());
  GameObject* panel = Make("Panel", &hinge->transform());
  // Placed away from the hinge's axis, so that turning the hinge moves the panel.
  panel->transform().SetLocalPosition({1, 0, 0});
  auto* player = root->AddComponent<AnimationPlayer>();

  AnimationClip clip;
  clip.length = 1;
  // The path runs from the player's object downwards and leaves out that object's own name.
  clip.AddTrack("Door/Hinge").rotation = {{0, EulerToQuaternion({0, 0, 0})},
                                          {1, EulerToQuaternion({0, 90, 0})}};
  const ClipTransition open = TransitionOf(clip);
  player->Play(open, 0);

  struct Expect {
    int frames;  // eighths of a second after the last check
    float yaw;
  };
  // Four eighths are half the clip and give 45 degrees, four more end it at 90. The last eight run
  // a full second past the end, where the pose must not change.
  for (const Expect& e : {Expect{4, 45}, Expect{4, 90}, Expect{8, 90}}) {
    Step(e.frames, kEighth);
    EXPECT_LT(AngleBetween(hinge->transform().localRotation(), EulerToQuaternion({0, e.yaw, 0})),
              1e-2f);
  }
  // Positive yaw turns +x toward -z: the panel has swung a quarter turn.
  const Vector3 p = panel->transform().position();
  // The panel's offset (1, 0, 0) turned by 90 degrees about y becomes (0, 0, -1).
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.z, -1, 1e-5f);
  EXPECT_TRUE(player->IsPlaying(open)) << "a finished clip holds its pose and still plays";
  // Sixteen eighths of a clip of 1 s: the time counts on past the end even without looping.
  EXPECT_FLOAT_EQ(player->GetState(open)->normalizedTime(), 2.0f);
}

TEST_F(AnimationPlayerTest, NormalizedTimeKeepsCountingWhileThePoseWrapsOrHolds) {
  struct Case {
    bool looping;
    float x_at_one_and_a_quarter;
  };
  for (const Case& c : {Case{true, 2.5f}, Case{false, 10.0f}}) {
    SCOPED_TRACE(c.looping);
    auto clip = RampX(c.looping);
    const ClipTransition t = TransitionOf(*clip);
    AnimationPlayer& player = MakePlayer();
    player.Play(t, 0);
    // Ten eighths are 1.25 s. The looping clip is sampled at 0.25, giving x = 2.5; the other one
    // holds its last key at 10.
    Step(10, kEighth);
    EXPECT_FLOAT_EQ(player.GetState(t)->normalizedTime(), 1.25f);
    EXPECT_FLOAT_EQ(player.transform().localPosition().x, c.x_at_one_and_a_quarter);
  }
}

TEST_F(AnimationPlayerTest, IsPlayingMeansTheLastPlayedStateUntilStopped) {
  auto clip_idle = HoldX(0), clip_walk = HoldX(1);
  const ClipTransition idle = TransitionOf(*clip_idle), walk = TransitionOf(*clip_walk);
  // Differs from walk in its fade but shares the clip, so both must lead to the same state.
  ClipTransition walk_again = walk;  // another transition with the same clip
  walk_again.fade_duration = 2;
  AnimationPlayer& player = MakePlayer();

  EXPECT_FALSE(player.IsPlaying(idle));
  player.Play(idle, 0.5f);
  EXPECT_TRUE(player.IsPlaying(idle)) << "at once, before its weight has risen";
  Step(1);
  // Idle becomes the state that fades out. From here the player's IsPlaying(idle) is false while
  // the state's own isPlaying() is still true, since that one lasts until the fade has ended.
  player.Play(walk, 0.5f);
  EXPECT_TRUE(player.IsPlaying(walk_again)) << "states are identified by clip";
  EXPECT_FALSE(player.IsPlaying(idle)) << "fading out no longer counts as playing";
  EXPECT_GT(player.GetState(idle)->weight(), 0.0f);
  EXPECT_TRUE(player.GetState(idle)->isPlaying());
  player.Stop(walk);
  EXPECT_FALSE(player.IsPlaying(walk));

  // A transition without a clip is reported, and plays nothing.
  ClipTransition empty;
  // Play hands back a usable state even without a clip, so callers can chain SetEndEvent without
  // checking.
  AnimationState& inert = player.Play(empty);
  // An event at 0 would be due in the very first frame if the state ran at all.
  inert.SetEndEvent(0, [] { FAIL() << "an inert state never fires"; });
  Step(2);
  EXPECT_FALSE(player.IsPlaying(empty));
  EXPECT_EQ(log_.Count("AnimationPlayer on 'Model': played a transition without a clip"), 1);
}

TEST_F(AnimationPlayerTest, PlayingOnAFadingOutStateKeepsItsTime) {
  auto clip_a = RampX(/*looping=*/true), clip_b = HoldX(0);
  const ClipTransition a = TransitionOf(*clip_a), b = TransitionOf(*clip_b);
  AnimationPlayer& player = MakePlayer();
  player.Play(a, 0);
  Step(2, kEighth);
  player.Play(b, 1.0f);
  // A goes on playing while it fades out: 0.25 s before B was played plus 0.25 s since gives the
  // 0.5 checked below.
  Step(2, kEighth);
  player.Play(a, 1.0f);
  EXPECT_DOUBLE_EQ(player.GetState(a)->time(), 0.5) << "resumed, not restarted";
  // Without a fade A is stopped inside this call, with no frame in between, so the next Play finds
  // a stopped state and starts it at 0.
  player.Play(b, 0);
  player.Play(a, 0);
  EXPECT_DOUBLE_EQ(player.GetState(a)->time(), 0.0) << "stopped states start over";
}

TEST_F(AnimationPlayerTest, DestroyedOrMissingTargetsAreSkipped) {
  GameObject* root = Make("Model");
  GameObject* hinge = Make("Hinge", &root->transform());
  auto* player = root->AddComponent<AnimationPlayer>();
  AnimationClip clip;
  clip.SetName("chest_open");
  clip.AddTrack("Hinge").position = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
  // The model has no such child. The missing target is reported by Play itself, before any frame
  // has run.
  clip.AddTrack("Lid").position = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
  // Targets the model itself, and shows at the end that the remaining tracks are still applied.
  clip.AddTrack("").scale = {{0, {2, 2, 2}}};
  player->Play(TransitionOf(clip), 0);
  EXPECT_TRUE(log_.Contains("animation 'chest_open' on 'Model': no child 'Lid'"));
  Step(2);
  // Removes a track's target while the clip is playing; the frames after it must pass over that
  // track.
  world().Destroy(hinge);
  Step(2);
  EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(AnimationPlayerTest, DisabledPlayerPauses) {
  auto clip = RampX(/*looping=*/false);
  const ClipTransition t = TransitionOf(*clip);
  AnimationPlayer& player = MakePlayer();
  player.Play(t, 0);
  Step(2, kEighth);
  player.SetEnabled(false);
  // Were the player running, these four frames would take the time from 0.25 to 0.75.
  Step(4, kEighth);
  EXPECT_DOUBLE_EQ(player.GetState(t)->time(), 0.25);
  // Goes on from where it paused, 0.25 + 0.125 = 0.375, and the state still counts as playing
  // without another Play.
  player.SetEnabled(true);
  Step(1, kEighth);
  EXPECT_DOUBLE_EQ(player.GetState(t)->time(), 0.375);
  EXPECT_TRUE(player.IsPlaying(t));
}

}  // namespace
}  // namespace reach
