// The monster: its chase steps on the timed call, contact with the player,
// the two relocation routines, and the look-at state behaviour.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/settings_store.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"

#include "level/level_fixture.h"
#include "world/look_toward_animation.h"
#include "world/xiangsu_body_controller.h"

namespace reach::game {
namespace {

// The caller keeps ownership. The fixture holds the clips in unique_ptr members and hands the
// monster only a Ref to them, so they have to stay alive as long as it may play them.
std::unique_ptr<AnimationClip> Loop(float length) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = length;
  clip->looping = true;
  return clip;
}

// Drops the height difference, so {0, 3, 0} and {0, 0, 0} are 0 apart. Checks on where the monster
// stands or heads then do not depend on how high the agent rides above the floor.
float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector3{a.x - b.x, 0, a.z - b.z});
}

class MonsterTest : public testing::LevelTest {
 protected:
  static constexpr Vector3 kMonsterStart{-5, 0, 0};
  static constexpr Vector3 kPlayerStart{5, 0, 0};

  // Runs before SetUp, and gtest constructs a new fixture for each test, so the cache is empty
  // before any level is built.
  MonsterTest() { NavigationSystem::ClearMemoryCache(); }

  void SetUp() override {
    BuildLevel(0);
    GameObject* floor = Make("Floor");
    // Half a unit down with a height of 1 puts the top face at y = 0, where the start positions
    // lie. At 40 by 40 the floor reaches from -20 to 20, which covers the points the monster and
    // the player are sent to.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    player->transform().SetLocalPosition(kPlayerStart);

    body = Make("Monster");
    body->transform().SetPosition(kMonsterStart);
    agent = body->AddComponent<NavMeshAgent>();
    anim = body->AddComponent<AnimationPlayer>();
    monster = body->AddComponent<xiangsu_body_controller>();
    // The agent, the animator and the clips are wired by hand. gameManager and playerTransform are
    // left alone, because the first test checks that the monster has them after one frame.
    monster->agent = agent;
    monster->animator = anim;
    monster->idle.clip = Ref<AnimationClip>(*idle_clip_);
    monster->walk.clip = Ref<AnimationClip>(*walk_clip_);
    monster->death.clip = Ref<AnimationClip>(*death_clip_);
  }

  // A contact from an object with `tag`, as the physics step reports it.
  void Touch(const std::string& tag) {
    // Calls the handler directly, so its effects can be checked right after Touch returns, without
    // waiting for a physics step. Each call makes a new object, so two touches by "Player" come
    // from two different colliders.
    GameObject* other = Make("Toucher");
    other->SetTag(tag);
    auto* collider = other->AddComponent<SphereCollider>();
    collider->SetTrigger(true);  // keeps it out of the navigation mesh
    Collision c;
    c.collider = collider;
    c.contactCount = 1;
    monster->OnCollisionEnter(c);
  }

  GameObject* Point(const std::string& name, const Vector3& at, float yaw) {
    GameObject* p = Make(name);
    p->transform().SetPosition(at);
    p->transform().SetEulerAngles({0, yaw, 0});
    return p;
  }

  bool Playing(const ClipTransition& t) const { return anim->IsPlaying(t); }
  // Reads the failure screen through its CanvasGroup: being interactable counts as shown, whatever
  // alpha a fade has reached.
  bool Failed() { return manager->GameFailed->GetComponent<CanvasGroup>()->interactable(); }

  // Member initializers run before SetUp, so the clips exist by the time SetUp takes references to
  // them.
  std::unique_ptr<AnimationClip> idle_clip_ = Loop(1), walk_clip_ = Loop(1), death_clip_ = Loop(2);
  GameObject* body = nullptr;
  NavMeshAgent* agent = nullptr;
  AnimationPlayer* anim = nullptr;
  xiangsu_body_controller* monster = nullptr;
};

// The waits fall on either side of the chase steps due at 2 s and 7 s. Between steps the
// destination is a snapshot of the player's position, not a live target.
TEST_F(MonsterTest, WaitsInIdleThenWalksToWhereThePlayerStoodAtTheLastStep) {
  Step();
  EXPECT_TRUE(monster->isChasing);
  EXPECT_EQ(monster->gameManager.get(), manager);
  EXPECT_EQ(monster->playerTransform.get(), &player->transform());
  StepSeconds(1.9);
  EXPECT_TRUE(Playing(monster->idle));
  EXPECT_FALSE(Playing(monster->walk));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(Flat(body->transform().position(), kMonsterStart), 0.01f);

  StepSeconds(0.2);  // past the first step at 2 s
  EXPECT_TRUE(Playing(monster->walk));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(Flat(agent->destination(), kPlayerStart), 0.3f);

  // The player walks off; the monster keeps to the old spot until the step at 7 s.
  const Vector3 moved{5, 0, 10};
  player->transform().SetLocalPosition(moved);
  StepSeconds(4.6);  // 6.8 s
  EXPECT_LT(Flat(agent->destination(), kPlayerStart), 0.3f);
  // The start is 10 units away, so being within 1 unit shows that the monster really walked there
  // and did not merely receive a destination.
  EXPECT_LT(Flat(body->transform().position(), kPlayerStart), 1.0f);
  StepSeconds(0.3);  // 7.1 s
  EXPECT_LT(Flat(agent->destination(), moved), 0.3f);
}

TEST_F(MonsterTest, EveryTouchByThePlayerLosesTheLevelAndOtherContactsDoNothing) {
  Step();
  StepSeconds(2.1);
  ASSERT_TRUE(Playing(monster->walk));

  // The lower-case "player" shows that the tag must match exactly, including case.
  for (const char* tag : {"Untagged", "RopeBander", "player"}) Touch(tag);
  // A hand hit only writes its log line; the checks below find the chase still on and the agent
  // still enabled.
  monster->OnHandHit();
  EXPECT_EQ(log_.Count("Player Hand Hit Monster Apply Damage"), 1);
  EXPECT_EQ(log_.Count("Mission Failed"), 0);
  EXPECT_TRUE(monster->isChasing);
  EXPECT_TRUE(agent->enabled());
  EXPECT_FALSE(Failed());

  Touch("Player");
  EXPECT_EQ(log_.Count("Mission Failed"), 1);
  EXPECT_TRUE(Failed());
  EXPECT_FALSE(monster->isChasing);
  EXPECT_FALSE(agent->enabled());
  EXPECT_TRUE(Playing(monster->idle));
  // Sampled in the frame of the touch. One frame later the weight must not have dropped and must
  // still be below 1, which is what tells a cross-fade from a hard switch.
  const float idle_weight = anim->GetState(monster->idle)->weight();
  Step();
  EXPECT_LT(anim->GetState(monster->idle)->weight(), 1.0f) << "faded in, not switched";
  EXPECT_GE(anim->GetState(monster->idle)->weight(), idle_weight);

  // Nothing latches after the first loss: a monster that has already stopped reports the failure
  // again.
  Touch("Player");
  EXPECT_EQ(log_.Count("Mission Failed"), 2);

  // The step at 7 s finds the monster stopped.
  StepSeconds(5.5);
  EXPECT_TRUE(Playing(monster->idle));
  EXPECT_FALSE(agent->enabled());
}

// The routine has two waits: the move lands between 0.3 s and 0.45 s, and the chase resumes
// between 0.75 s and 0.85 s. The second pass adds a touch between the two, which must not cancel
// the restart.
TEST_F(MonsterTest, RelocationBringsAStoppedMonsterBackToChasing) {
  for (bool touch_meanwhile : {false, true}) {
    SCOPED_TRACE(touch_meanwhile);
    Step();
    Touch("Player");
    const Vector3 at{0, 0, -8};
    GameObject* point = Point("Point", at, 90);

    monster->SetSpecificPosition2(&point->transform());
    StepSeconds(0.3);
    EXPECT_LT(Flat(body->transform().position(), kMonsterStart), 0.01f);
    StepSeconds(0.15);  // 0.45 s
    EXPECT_LT(Flat(body->transform().position(), at), 0.01f);
    EXPECT_NEAR(body->transform().eulerAngles().y, 90, 0.1f);
    EXPECT_FALSE(monster->isChasing);
    EXPECT_FALSE(agent->enabled());
    if (touch_meanwhile) Touch("Player");
    StepSeconds(0.3);  // 0.75 s
    EXPECT_FALSE(monster->isChasing);
    StepSeconds(0.1);  // 0.85 s
    EXPECT_TRUE(monster->isChasing);
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(Playing(monster->walk));
    // The destination is already set at 0.85 s, so the restart takes a chase step at once and does
    // not wait out the first delay of 2 s again.
    EXPECT_LT(Flat(agent->destination(), kPlayerStart), 0.3f);

    // Both passes use the same monster, and the next one expects to find it at its start 0.3 s
    // into the relocation.
    body->transform().SetPosition(kMonsterStart);
    monster->SetEnabled(false);  // ends the timed call before the next case
    monster->SetEnabled(true);
  }
}

TEST_F(MonsterTest, TwoDeathRequestsCompleteTheLevelOnce) {
  Step();
  const Vector3 at{8, 0, 8};
  GameObject* point = Point("DeathPoint", at, 180);
  CanvasGroup* won = manager->GameComplete->GetComponent<CanvasGroup>();

  monster->SetSpecificPosition(&point->transform());
  StepSeconds(0.2);
  // Arrives while the first routine is still waiting. It must neither hold that routine back nor
  // complete the level a second time.
  monster->SetSpecificPosition(&point->transform());
  EXPECT_FALSE(monster->isChasing);
  EXPECT_FALSE(agent->enabled());
  StepSeconds(0.25);  // 0.45 s: the first routine has played the death
  EXPECT_TRUE(Playing(monster->death));
  EXPECT_TRUE(won->interactable());
  EXPECT_LT(Flat(body->transform().position(), at), 0.01f);
  // The player is turned toward the death point. Both directions are flattened first, so pitch and
  // height do not count; a dot product above 0.999 means within about 2.6 degrees.
  const Vector3 facing = player->transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(Vector3{at.x - kPlayerStart.x, 0, at.z - kPlayerStart.z}),
                     glm::normalize(Vector3{facing.x, 0, facing.z})),
            0.999f);

  // A second fade-in would start again from the alpha reached so far and end later.
  StepSeconds(0.55);  // 1.0 s: the first fade has ended
  EXPECT_FLOAT_EQ(won->alpha(), 1);
  // By 1.0 s the other relocation routine would have enabled the agent again; after this one the
  // monster stays down.
  EXPECT_FALSE(agent->enabled());
  EXPECT_TRUE(Playing(monster->death));
}

// Disabling ends the timed call, and enabling again does not bring it back. A relocation then
// gives one chase step, with no repeating call behind it.
TEST_F(MonsterTest, ADisabledMonsterChasesOnlyOnceMoreAfterARelocation) {
  Step();
  monster->SetEnabled(false);
  monster->SetEnabled(true);
  StepSeconds(12);
  EXPECT_FALSE(Playing(monster->walk));
  EXPECT_FALSE(agent->hasPath());

  // The point is the monster's own start, so the relocation changes its state but not its place.
  GameObject* point = Point("Point", kMonsterStart, 0);
  monster->SetSpecificPosition2(&point->transform());
  StepSeconds(0.85);
  EXPECT_TRUE(Playing(monster->walk));
  EXPECT_LT(Flat(agent->destination(), kPlayerStart), 0.3f);

  const Vector3 moved{5, 0, 10};
  player->transform().SetLocalPosition(moved);
  // Longer than two of the 5 s intervals, so a repeating call would have picked up the player's
  // new position by now.
  StepSeconds(11);
  EXPECT_LT(Flat(agent->destination(), kPlayerStart), 0.3f) << "no further chase steps";
}

// --- LookTowardAnimation ---

class LookTowardTest : public testing::LevelTest {
 protected:
  // The clip lasts one second, so at speed 1 the state's normalized time equals the seconds spent
  // in it. Tests change behaviour_.pref_Key before they call Animated.
  void SetUp() override {
    BuildLevel(0);
    clip_ = std::make_unique<AnimationClip>();
    clip_->length = 1;
    AnimatorState look;
    look.name = "Look";
    look.clip = Ref<AnimationClip>(*clip_);
    look.behaviours.push_back(Ref<StateMachineBehaviour>(&behaviour_));
    controller_.states.push_back(std::move(look));
  }

  // An animated object at `at` with its "LookAt" child one unit up (when asked).
  Animator* Animated(const std::string& name, const Vector3& at, bool with_look_at = true) {
    GameObject* go = Make(name);
    go->transform().SetPosition(at);
    if (with_look_at) Make("LookAt", &go->transform())->transform().SetLocalPosition({0, 1, 0});
    auto* animator = go->AddComponent<Animator>();
    animator->controller = Ref<AnimatorController>(controller_);
    return animator;
  }

  // How closely the player faces `target` (1: straight at it).
  float Facing(const Vector3& target) {
    // The cosine of the angle between the player's forward and the line to the target: 0 is
    // side-on, -1 is directly away.
    const Vector3 to = glm::normalize(target - player->transform().position());
    return glm::dot(to, player->transform().forward());
  }

  // Clears the turn left by an earlier look, so a later check cannot be decided by it.
  void FacePlayerAway() { player->transform().SetRotation(Quaternion{1, 0, 0, 0}); }

  // Members are destroyed in reverse order, so controller_ goes before the clip and the behaviour
  // it refers to.
  std::unique_ptr<AnimationClip> clip_;
  LookTowardAnimation behaviour_;
  AnimatorController controller_;
};

TEST_F(LookTowardTest, TheDefaultKeyIsSharedSoOneFinishedLookEndsThemAll) {
  EXPECT_EQ(behaviour_.pref_Key, "none");
  Animator* first = Animated("First", {10, 0, 0});
  Step();
  StepSeconds(0.5);
  EXPECT_GT(Facing({10, 1, 0}), 0.999f);
  const auto* copy = first->GetBehaviour<LookTowardAnimation>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->player.get(), &player->transform());
  EXPECT_EQ(copy->manager.get(), manager);
  EXPECT_EQ(world().settings().GetInt("none", 0), 0);
  StepSeconds(0.5);
  EXPECT_EQ(world().settings().GetInt("none", 0), 1);

  // Stops the first look from turning the player, so any turn from here on could come only from
  // the second object. That one finds the shared flag already stored and leaves the player alone.
  first->gameObject().SetActive(false);
  FacePlayerAway();
  Animated("Second", {-10, 0, 0});
  StepSeconds(0.5);
  EXPECT_LT(Facing({-10, 1, 0}), 0.5f);
  EXPECT_EQ(log_.Count("Your Look At Point Find in Child"), 0);
}

TEST_F(LookTowardTest, ExactlyTheThresholdDoesNotStoreTheFlag) {
  behaviour_.pref_Key = "look.threshold";
  Animator* animator = Animated("Looker", {10, 0, 0});
  animator->speed = 0;  // hold the state where Play puts it
  animator->Play("Look", LookTowardAnimation::kDoneAt);
  Step(3);
  // Compared exactly on purpose: the missing key proves a strict comparison only if three frames
  // at speed 0 left the time right on the threshold.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime(), LookTowardAnimation::kDoneAt);
  EXPECT_FALSE(world().settings().HasKey("look.threshold"));
  animator->speed = 1;
  Step();
  EXPECT_EQ(world().settings().GetInt("look.threshold", 0), 1);
}

TEST_F(LookTowardTest, AMissingLookAtChildIsReportedOnEveryUpdateAndTurnsNobody) {
  behaviour_.pref_Key = "look.missing";
  Animated("Blind", {10, 0, 0}, /*with_look_at=*/false);
  FacePlayerAway();
  const Quaternion before = player->transform().rotation();
  Step(4);  // entry, then three updates
  EXPECT_EQ(log_.Count("Your Look At Point Find in Child"), 3);
  EXPECT_EQ(player->transform().rotation(), before);
  // Well past the end of the one-second clip, when a look with a target would have stored its
  // flag.
  StepSeconds(2);
  EXPECT_FALSE(world().settings().HasKey("look.missing")) << "never stored without a target";
}

}  // namespace
}  // namespace reach::game
