/*
 * Runs an Animator in a test world one frame at a time and checks the state it is in, the hooks it
 * calls, its parameters and what it logs. A test fills the fixture's controller with states,
 * parameters and transitions, binds an animator to it, then alternates between setting parameters
 * and stepping frames. The clips hold the object at an x equal to the index of their state, so the
 * position tells which state is shown and how far a fade has come. Hook calls are gathered as text
 * in one static list, which the fixture empties before a test body runs.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using ::testing::ElementsAre;
using testing::WorldTest;

constexpr float kQuarter = 0.25f;  // binary-exact, so times land exactly

// Static rather than a member of the recorder: the animator runs copies of a behaviour, so
// anything stored in an instance would not reach the one the test holds.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::string Describe(const char* hook, const AnimatorStateInfo& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%s:%s@%g", std::string(s.name()).c_str(), hook,
                s.normalizedTime());
  return text;
}

// Writes every hook call to Calls().
struct CallRecorder : StateMachineBehaviour {
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
    Calls().push_back(Describe("enter", s));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override {
    Calls().push_back(Describe("update", s));
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s) override {
    Calls().push_back(Describe("exit", s));
  }
  // Names just the base, as the recorder has no fields to carry over into a copy.
  static void Reflect(TypeBuilder<CallRecorder>& t) { t.Base<StateMachineBehaviour>(); }
};

// Stores its flag once the state has played through, as the game's look-at behaviour does.
struct PlayedThrough : StateMachineBehaviour {
  std::string pref_Key = "none";
  std::vector<std::string> notes;
  float scale = 1;
  Ref<AnimationClip> clip;
  // This and last_seen are left out of Reflect: they are results of a run, not settings, so a test
  // has to read them from the animator's copy.
  bool done = false;
  float last_seen = -1;
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override {
    last_seen = s.normalizedTime();
    // Strictly greater, so a frame that lands on 0.95 itself leaves the flag unset.
    if (s.normalizedTime() > 0.95f) done = true;
  }
  static void Reflect(TypeBuilder<PlayedThrough>& t) {
    t.Base<StateMachineBehaviour>()
        .Field("pref_Key", &PlayedThrough::pref_Key)
        .Field("notes", &PlayedThrough::notes)
        .Field("scale", &PlayedThrough::scale)
        .Field("clip", &PlayedThrough::clip);
  }
};

// Left out of RegisterBehaviours on purpose of the test that expects an animator to report it.
struct Unregistered : StateMachineBehaviour {};

// The animator copies behaviours through the registry, as content's would be.
void RegisterBehaviours() {
  // The fixture constructor gets here for every test, but a function-local static is initialised
  // once per process, so the types are added to the registry a single time.
  static const bool registered = [] {
    Registry::Instance().Add<CallRecorder>("CallRecorder");
    Registry::Instance().Add<PlayedThrough>("PlayedThrough");
    return true;
  }();
  (void)registered;
}

// A clip of `length` seconds that holds the animated object at x.
std::unique_ptr<AnimationClip> HoldX(float x, float length = 1) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = length;
  // The empty path addresses the animated object itself. With a single key at time 0, x is the
  // same at whatever time the clip is sampled.
  clip->AddTrack("").position = {{0, {x, 0, 0}}};
  return clip;
}

class AnimatorTest : public WorldTest {
 protected:
  AnimatorTest() {
    RegisterBehaviours();
    // The list outlives a test, so calls recorded by an earlier one would otherwise show up in
    // this one's expectations.
    Calls().clear();
  }

  // Adds a state with a clip holding x at its index, and optionally a behaviour.
  AnimatorState& AddState(std::string name, float length = 1,
                          StateMachineBehaviour* behaviour = nullptr) {
    // The size is read before the state is added: the first state holds x = 0, the second x = 1.
    // In a fade from the first to the second, x therefore equals the weight of the second.
    clips_.push_back(HoldX(static_cast<float>(controller_.states.size()), length));
    AnimatorState s;
    s.name = std::move(name);
    s.clip = Ref<AnimationClip>(*clips_.back());
    if (behaviour) s.behaviours.push_back(Ref<StateMachineBehaviour>(behaviour));
    controller_.states.push_back(std::move(s));
    // The reference points into a vector, so it is good until the next AddState, which may move
    // the elements. The same goes for AddTransition.
    return controller_.states.back();
  }
  AnimatorTransition& AddTransition(std::string from, std::string to, float fade = 0) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.fade_duration = fade;
    controller_.transitions.push_back(std::move(t));
    return controller_.transitions.back();
  }
  void AddParameter(std::string name, AnimatorParameterType type, float value = 0) {
    // The value is the default the parameter starts from, and returns to when the animator starts
    // over.
    controller_.parameters.push_back({std::move(name), type, value});
  }
  static void When(AnimatorTransition& t, std::string parameter,
                   AnimatorConditionMode mode = AnimatorConditionMode::If, float threshold = 0) {
    t.conditions.push_back({std::move(parameter), mode, threshold});
  }
  Animator& MakeAnimator(const char* name = "Monster") {
    auto* a = Make(name)->AddComponent<Animator>();
    a->controller = Ref<AnimatorController>(controller_);
    return *a;
  }
  // Animators bound earlier keep their own copies of what they use.
  void ClearController() {
    // The clips in clips_ are kept, because animators bound earlier still live in the world. State
    // indices, and with them the x values, start at 0 again.
    controller_.states.clear();
    controller_.parameters.clear();
    controller_.transitions.clear();
  }
  static std::string Current(const Animator& a) {
    return std::string(a.GetCurrentAnimatorStateInfo().name());
  }

  AnimatorController controller_;
  // Held by pointer, so a clip keeps its address while the vector grows and the references in the
  // states stay good.
  std::vector<std::unique_ptr<AnimationClip>> clips_;
  // One recorder can serve several states, since the hook's state info supplies the name that is
  // written.
  CallRecorder recorder_;
};

TEST_F(AnimatorTest, NormalizedTimeAboveNinetyFivePercentOnlyAfterIt) {
  PlayedThrough look;
  AddState("Look", 5, &look);  // 4.75 s of 5 is exactly 0.95
  Animator& animator = MakeAnimator();
  // The frame that enters the state also advances it, so 19 frames of 0.25 s give 4.75 s, and 4.75
  // / 5 = 0.95.
  Step(19, kQuarter);
  const auto* copy = animator.GetBehaviour<PlayedThrough>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->last_seen, 0.95f);
  EXPECT_FALSE(copy->done) << "exactly 0.95 is not above it";
  // The twentieth frame reaches 5 s, a normalized time of 1, which is above the limit.
  Step(1, kQuarter);
  EXPECT_TRUE(copy->done);
  EXPECT_FALSE(look.done) << "the controller's own behaviour is never run";
}

TEST_F(AnimatorTest, EnterUpdateExitOrderAcrossACrossFade) {
  AddState("A", 1, &recorder_);
  AddState("B", 1, &recorder_);
  AnimatorTransition& t = AddTransition("A", "B", 0.5f);
  t.has_exit_time = true;
  t.exit_time = 1;
  Animator& animator = MakeAnimator();

  // A reaches its exit time in frame 4, where the fade begins. Frame 5 adds 0.25 s of the 0.5 s
  // fade, so B weighs 0.5 and x = 0 * 0.5 + 1 * 0.5.
  Step(5, kQuarter);
  EXPECT_TRUE(animator.IsInTransition());
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo().IsName("B"));
  EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.5f) << "halfway through the fade";
  Step(2, kQuarter);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(Current(animator), "B");
  EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 1.0f);
  // The frame that enters a state gives it no update, though its time moves on: A goes from enter
  // at 0 to its first update at 0.5. In the last frame of the fade A gets its exit in place of an
  // update, ahead of B's update.
  EXPECT_THAT(Calls(), ElementsAre("A:enter@0",                       // frame 1
                                   "A:update@0.5",                    // 2
                                   "A:update@0.75",                   // 3
                                   "B:enter@0", "A:update@1",         // 4: exit time reached
                                   "A:update@1.25", "B:update@0.25",  // 5: both run
                                   "A:exit@1.5", "B:update@0.5",      // 6: the fade is done
                                   "B:update@0.75"));                 // 7
}

TEST_F(AnimatorTest, TriggersAreConsumedAndAnyStateComesFirst) {
  AddState("Idle", 1, &recorder_);
  AddState("Walk", 1, &recorder_);
  AddState("Death", 1, &recorder_);
  AddParameter("go", AnimatorParameterType::Trigger);
  AddParameter("dead", AnimatorParameterType::Bool);
  // Both directions hang on the same trigger, so one that stayed set would send the animator
  // straight back.
  When(AddTransition("Idle", "Walk"), "go");
  When(AddTransition("Walk", "Idle"), "go");
  // "*" as the source matches whatever state is current. It is added last, yet has to win over
  // Walk to Idle below.
  When(AddTransition("*", "Death"), "dead");
  Animator& animator = MakeAnimator();
  Step();

  animator.SetTrigger("go");
  Step();
  EXPECT_EQ(Current(animator), "Walk");
  EXPECT_FALSE(animator.GetBool("go")) << "used up by the transition";
  // An odd number of frames: with the trigger still set, going back and forth once a frame would
  // end in Idle.
  Step(3);
  EXPECT_EQ(Current(animator), "Walk");

  // Both Walk to Idle and the any-state transition can now fire in the same frame.
  animator.SetTrigger("go");
  animator.SetBool("dead", true);
  Step();
  EXPECT_EQ(Current(animator), "Death");
  EXPECT_TRUE(animator.GetBool("go")) << "not consumed: its transition was not taken";
  // The bool stays true, unlike a trigger, so the any-state condition holds in all ten frames
  // while Death is already current.
  Step(10);
  EXPECT_EQ(Current(animator), "Death");
  int death_entries = 0;
  for (const std::string& c : Calls()) death_entries += c.starts_with("Death:enter");
  EXPECT_EQ(death_entries, 1) << "any-state does not restart the state it leads to";
}

TEST_F(AnimatorTest, ConditionsCompareParametersByMode) {
  using P = AnimatorParameterType;
  using M = AnimatorConditionMode;
  struct Case {
    P type;
    M mode;
    float threshold;
    float value;
    bool taken;
  };
  // The rows with a value equal to the threshold pin down that Greater is strict: 2 is not greater
  // than 2, nor 0.5 than 0.5.
  const Case cases[] = {
      {P::Int, M::Greater, 2, 3, true},
      {P::Int, M::Greater, 2, 2, false},
      {P::Int, M::Less, 2, 1, true},
      {P::Int, M::Equals, 2, 2, true},
      {P::Int, M::Equals, 2, 3, false},
      {P::Int, M::NotEqual, 2, 3, true},
      {P::Float, M::Greater, 0.5f, 0.75f, true},
      {P::Float, M::Greater, 0.5f, 0.5f, false},
      {P::Float, M::Less, 0.5f, 0.25f, true},
      {P::Bool, M::If, 0, 1, true},
      {P::Bool, M::If, 0, 0, false},
      {P::Bool, M::IfNot, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " value " << c.value);
    ClearController();
    AddState("A");
    AddState("B");
    // A Bool starts at the opposite of the value under test, and a number at -1, which no row
    // uses. A Greater or Equals row that expects B would stay in A if the setter had no effect.
    AddParameter("p", c.type, c.type == P::Bool ? 1 - c.value : -1);
    When(AddTransition("A", "B"), "p", c.mode, c.threshold);
    Animator& animator = MakeAnimator();
    switch (c.type) {
      case P::Int:
        animator.SetInteger("p", static_cast<int>(c.value));
        break;
      case P::Float:
        animator.SetFloat("p", c.value);
        break;
      default:
        animator.SetBool("p", c.value != 0);
        break;
    }
    Step(2);
    EXPECT_EQ(Current(animator), c.taken ? "B" : "A");
  }
  // The setters match the declared types and the transitions are valid, so none of the cases may
  // log anything.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheSourceStateAtTheAnimatorsSpeed) {
  struct Case {
    float speed;
    int frames_before;  // frames still in A
  };
  // At speed 1, A stands at 0.25, 0.5 and 0.75 after three frames and leaves in the third. At
  // speed 2 a frame counts for 0.5, so the second frame takes it to 1, past 0.75.
  for (const Case& c : {Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.speed);
    ClearController();
    AddState("A", 1);
    AddState("B", 1);
    AddParameter("go", AnimatorParameterType::Trigger);
    AnimatorTransition& t = AddTransition("A", "B");
    t.has_exit_time = true;
    t.exit_time = 0.75f;
    When(t, "go");
    Animator& animator = MakeAnimator();
    animator.speed = c.speed;
    // Set before the first frame: the trigger has to stay set while the exit time is still to
    // come, as both are needed to leave A.
    animator.SetTrigger("go");
    Step(c.frames_before, kQuarter);
    EXPECT_EQ(Current(animator), "A");
    Step(1, kQuarter);
    EXPECT_EQ(Current(animator), "B");
  }
}

TEST_F(AnimatorTest, EachAnimatorRunsItsOwnCopyOfABehaviour) {
  PlayedThrough look;
  look.pref_Key = "lookDone1";
  look.notes = {"a", "b"};
  look.scale = 3;
  AnimationClip some_clip;
  look.clip = Ref<AnimationClip>(some_clip);
  AddState("Look", 1, &look);
  Unregistered stray;
  // Sits in the same state behind a registered behaviour, which must still be copied and run.
  controller_.states.back().behaviours.push_back(Ref<StateMachineBehaviour>(&stray));

  Animator& first = MakeAnimator("First");
  Animator& second = MakeAnimator("Second");
  Step();
  auto* a = first.GetBehaviour<PlayedThrough>();
  auto* b = second.GetBehaviour<PlayedThrough>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_NE(a, &look);
  for (const PlayedThrough* copy : {a, b}) {
    EXPECT_EQ(copy->pref_Key, "lookDone1");
    EXPECT_EQ(copy->notes, look.notes);
    EXPECT_EQ(copy->scale, 3);
    // The copy refers to the same clip object; the reference is carried over, not the clip.
    EXPECT_EQ(copy->clip.get(), &some_clip);
  }
  EXPECT_EQ(first.GetBehaviour<Unregistered>(), nullptr);
  EXPECT_TRUE(
      log_.Contains("Animator on 'First': state 'Look' has a behaviour of an unregistered type"));
}

TEST_F(AnimatorTest, PlaySwitchesWithoutFadeAndDisablingStartsOver) {
  AddState("Idle", 1, &recorder_);
  AddState("Run", 1, &recorder_);
  AddParameter("speed", AnimatorParameterType::Float, 0.5f);
  controller_.default_state = "Idle";
  Animator& animator = MakeAnimator();
  Step(1, kQuarter);

  // The second argument is a normalized start time: 0.5 plus one frame of 0.25 s in a clip of 1 s
  // gives the 0.75 expected below.
  animator.Play("Run", 0.5f);
  animator.SetFloat("speed", 2);
  Step(1, kQuarter);
  EXPECT_EQ(Current(animator), "Run");
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime(), 0.75f);
  EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 1.0f);

  // The three frames that follow must leave no trace in Calls().
  animator.gameObject().SetActive(false);
  Step(3, kQuarter);
  animator.gameObject().SetActive(true);
  Step(1, kQuarter);
  EXPECT_EQ(Current(animator), "Idle");
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 0.5f) << "parameters back at their defaults";
  // Run has no exit entry: disabling drops the current state without calling its hook. Play, by
  // contrast, does call Idle's exit, at the 0.25 it had reached.
  EXPECT_THAT(Calls(),
              ElementsAre("Idle:enter@0", "Idle:exit@0.25", "Run:enter@0.5", "Idle:enter@0"));

  animator.Play("Fly");
  EXPECT_TRUE(log_.Contains("Animator on 'Monster': no state 'Fly'"));
  // The parameter exists but is a Float, so the call is reported and the value stays at 0.5.
  animator.SetBool("speed", true);
  EXPECT_TRUE(log_.Contains("Animator on 'Monster': no parameter 'speed' of that type"));
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 0.5f);
}

TEST_F(AnimatorTest, FaultyTransitionsAreReportedAndNeverTaken) {
  AddState("A");
  AddState("B");
  // On from the start, so the transitions that test it have a condition that holds and are held
  // back by their own fault alone.
  AddParameter("flag", AnimatorParameterType::Bool, 1);
  When(AddTransition("A", "Nowhere"), "flag");
  When(AddTransition("Somewhere", "B"), "flag");
  When(AddTransition("A", "B"), "missing");
  When(AddTransition("A", "B"), "flag", AnimatorConditionMode::Greater, 0);
  AddTransition("A", "B");  // would fire at once, every time
  controller_.SetName("monster");

  const std::vector<std::string> problems = controller_.Validate();
  // One problem per transition: unknown target, unknown source, unknown parameter, a mode that
  // does not suit a Bool, and neither condition nor exit time.
  EXPECT_EQ(problems.size(), 5u);
  for (const std::string& p : problems)
    EXPECT_TRUE(p.starts_with("animator controller 'monster': ")) << p;

  Animator& animator = MakeAnimator();
  Step(3);
  EXPECT_EQ(Current(animator), "A");
  int reported = 0;
  for (const LogLine& line : log_.lines()) reported += line.origin == LogOrigin::Engine;
  // Still five after three frames, so a fault is reported once and not again every frame.
  EXPECT_EQ(reported, 5);
}

}  // namespace
}  // namespace reach
