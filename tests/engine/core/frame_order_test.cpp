// The frame order and the life cycle the game relies on.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/tween.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Set to the running fixture's trace_ and null otherwise, in which case Trace drops the entry.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

// Writes one "name.Call" entry per life-cycle call, so a test can compare a whole frame as a list
// of strings.
struct Recorder : Component {
  std::string tag_name;
  void Awake() override { Trace(tag_name + ".Awake"); }
  void OnEnable() override { Trace(tag_name + ".OnEnable"); }
  void Start() override { Trace(tag_name + ".Start"); }
  void FixedUpdate() override { Trace(tag_name + ".FixedUpdate"); }
  void Update() override { Trace(tag_name + ".Update"); }
  void LateUpdate() override { Trace(tag_name + ".LateUpdate"); }
  void OnDisable() override { Trace(tag_name + ".OnDisable"); }
  void OnDestroy() override { Trace(tag_name + ".OnDestroy"); }
  void Ping() { Trace(tag_name + ".Invoke"); }
  static void Reflect(TypeBuilder<Recorder>& t) { t.Method("Ping", &Recorder::Ping); }

  Routine WaitFrame() {
    co_await WaitForNextFrame{};
    Trace(tag_name + ".NextFrame");
  }
  Routine WaitEnd() {
    co_await WaitForEndOfFrame{};
    Trace(tag_name + ".EndOfFrame");
  }
};

// Counts the frames it resumes in, forever.
Routine CountFrames(int* n) {
  // Has no end of its own: it goes on until the routine is stopped. Each resumption writes through
  // n, so the counter must outlive the routine's last resumption.
  for (;;) {
    co_await WaitForNextFrame{};
    ++*n;
  }
}

class FrameTest : public WorldTest {
 protected:
  FrameTest() { g_trace = &trace_; }
  // Runs before trace_ and the base fixture's world are destroyed, so a world torn down after the
  // test finds a null g_trace and not a dead vector.
  ~FrameTest() override { g_trace = nullptr; }
  // The name is set after AddComponent returns. Where Awake and OnEnable run inside that call they
  // are traced without a name; a Build or an inactive object delays them until the name is in
  // place.
  Recorder* Add(GameObject* go, std::string name) {
    auto* r = go->AddComponent<Recorder>();
    r->tag_name = std::move(name);
    return r;
  }
  std::vector<std::string> trace_;
};

TEST_F(FrameTest, OneFrameRunsTheStepsInOrder) {
  Recorder* r = nullptr;
  world().Build([&](World&) { r = Add(Make("a"), "a"); });
  Step(1, 0.02f);  // exactly one fixed step, but a is not started yet
  trace_.clear();
  world().Build([&](World&) {});
  (void)r->StartCoroutine(r->WaitFrame());
  (void)r->StartCoroutine(r->WaitEnd());
  // A delay of 0 does not mean at once: the call and the tween below both wait for their own place
  // in the next frame, after Update and before LateUpdate.
  r->Invoke("Ping", 0);
  Tween::DelayedCall(*r, 0, [] { Trace("tween"); });
  Step(1, 0.02f);
  const std::vector<std::string> expected = {"a.FixedUpdate", "a.Update", "a.NextFrame",
                                             "a.Invoke",      "tween",    "a.LateUpdate",
                                             "a.EndOfFrame"};
  EXPECT_EQ(trace_, expected);
}

TEST_F(FrameTest, EveryAwakeOfABuiltSceneRunsBeforeAnyStart) {
  // Building the objects together holds back their Awake calls until the whole scene exists. The
  // child c follows its parent b, and each phase finishes for the three objects before the next
  // one begins.
  world().Build([&](World&) {
    Add(Make("a"), "a");
    GameObject* b = Make("b");
    Add(b, "b");
    Add(Make("c", &b->transform()), "c");
  });
  Step();
  const std::vector<std::string> expected = {
      "a.Awake",    "b.Awake",  "c.Awake",      "a.OnEnable",   "b.OnEnable",
      "c.OnEnable", "a.Start",  "b.Start",      "c.Start",      "a.Update",
      "b.Update",   "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
  EXPECT_EQ(trace_, expected);
}

TEST_F(FrameTest, ComponentAddedAtRunTimeAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
  struct Adder : Component {
    Recorder* added = nullptr;
    void Update() override {
      // Adds a single recorder, in the first frame, so the second frame shows just the recorder's
      // own calls.
      if (!added) {
        Trace("adder.Update");
        added = gameObject().AddComponent<Recorder>();
      }
    }
  };
  Make("host")->AddComponent<Adder>();
  Step();
  // Awake and OnEnable ran inside AddComponent, in the middle of Update. Start, Update and even
  // LateUpdate of this frame pass the new component by.
  EXPECT_EQ(trace_, (std::vector<std::string>{"adder.Update", ".Awake", ".OnEnable"}));
  trace_.clear();
  Step();
  EXPECT_EQ(trace_, (std::vector<std::string>{".Start", ".Update", ".LateUpdate"}));
}

TEST_F(FrameTest, ExecutionOrderRunsLowerFirstThenSceneOrder) {
  struct Early : Component {
    void Update() override { Trace("early"); }
    static void Reflect(TypeBuilder<Early>& t) { t.ExecutionOrder(-100); }
  };
  // Created first, so scene order alone would put r.Update ahead; the -100 of Early has to
  // overrule it.
  Add(Make("late"), "r");
  Make("early")->AddComponent<Early>();
  Step();
  trace_.clear();
  Step();
  const auto early = std::find(trace_.begin(), trace_.end(), "early");
  const auto late = std::find(trace_.begin(), trace_.end(), "r.Update");
  ASSERT_NE(late, trace_.end());
  // Covers a missing "early" as well: find would then return end(), which lies after late.
  EXPECT_LT(early, late);
}

TEST_F(FrameTest, AnExecutionOrderChangedAtRunTimeReordersTheNextFrame) {
  struct Shifting : Component {
    void Update() override { Trace("shifting"); }
    static void Reflect(TypeBuilder<Shifting>& t) { t.ExecutionOrder(-100); }
  };
  Add(Make("r"), "r");
  Make("shifting")->AddComponent<Shifting>();
  Step();
  auto shifting_first = [&] {
    trace_.clear();
    Step();
    const auto s = std::find(trace_.begin(), trace_.end(), "shifting");
    const auto r = std::find(trace_.begin(), trace_.end(), "r.Update");
    // Both entries must exist for the comparison to mean anything: with r.Update missing, s <
    // end() would pass as "shifting first".
    EXPECT_TRUE(s != trace_.end() && r != trace_.end());
    return s < r;
  };
  EXPECT_TRUE(shifting_first());
  // The order belongs to the type in the registry, not to the component, yet the instance already
  // alive must move: at 100 it falls behind the recorder, which declares no order.
  ASSERT_TRUE(Registry::Instance().SetExecutionOrder(typeid(Shifting), 100));
  EXPECT_FALSE(shifting_first()) << "the lists were sorted before the change";
  ASSERT_TRUE(Registry::Instance().SetExecutionOrder(typeid(Shifting), -100));
  EXPECT_TRUE(shifting_first());
}

TEST_F(FrameTest, DeactivationDisablesAndStopsRoutinesReactivationReenables) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", &parent->transform());
  Recorder* r = Add(child, "c");
  Step();
  int resumed = 0;
  (void)r->StartCoroutine(CountFrames(&resumed));
  Step();
  // One and not two: CountFrames suspends before it counts, so starting it adds nothing.
  EXPECT_EQ(resumed, 1);
  trace_.clear();

  parent->SetActive(false);
  // Deactivation takes effect inside SetActive, with no Step in between. The child's own flag
  // stays true, and it is inactive just because its parent is.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(trace_, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_EQ(world().routines().ActiveCount(), 0);
  trace_.clear();
  Step(3);
  EXPECT_TRUE(trace_.empty());
  EXPECT_EQ(resumed, 1);

  parent->SetActive(true);
  Step();
  // Whether a fixed step falls into this frame depends on the time accumulated so far, so it is
  // left out of the comparison.
  std::erase(trace_, "c.FixedUpdate");
  // Neither Awake nor Start appears again; reactivation repeats OnEnable alone.
  EXPECT_EQ(trace_, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));
  EXPECT_EQ(resumed, 1) << "routines stay stopped after reactivation";
}

TEST_F(FrameTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
  Recorder* r = Add(Make("a"), "a");
  Step();
  int resumed = 0;
  (void)r->StartCoroutine(CountFrames(&resumed));
  // Disables the component but leaves its object active, in contrast to SetActive(false), which
  // stops the routines.
  r->SetEnabled(false);
  trace_.clear();
  Step(2);
  EXPECT_EQ(resumed, 2);
  EXPECT_TRUE(trace_.empty()) << "no Update while disabled";
}

TEST_F(FrameTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
  GameObject* go = Make("a");
  // Must come before the component is added, or Awake would run for an active object and the test
  // would show nothing.
  go->SetActive(false);
  Add(go, "a");
  Step();
  EXPECT_TRUE(trace_.empty());
  go->SetActive(true);
  EXPECT_EQ(trace_, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(FrameTest, AComponentWhoseAwakeNeverRanGetsNoOnDestroy) {
  // Each way it can go while its object has never been active.
  const struct {
    const char* how;
    void (*destroy)(World& world, GameObject& go, Component& c);
  } cases[] = {
      {"the component", [](World& w, GameObject&, Component& c) { w.Destroy(&c); }},
      {"its object", [](World& w, GameObject& go, Component&) { w.Destroy(&go); }},
      {"a scene load",
       [](World& w, GameObject&, Component&) {
         // LoadScene refuses a name outside the build list, so "Next" is registered first. The
         // builder creates nothing, which leaves the old scene's removal as the one possible
         // source of trace entries.
         w.SetBuildList({"Next"});
         w.SetSceneBuilder([](World&, const std::string&) { return true; });
         w.LoadScene("Next");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    GameObject* go = Make("a");
    go->SetActive(false);
    Recorder* r = Add(go, "a");
    Step();
    c.destroy(world(), *go, *r);
    Step();
    // front() is evaluated just when the expectation fails, that is, when the trace holds an
    // entry, so it is not called on an empty vector.
    EXPECT_TRUE(trace_.empty()) << trace_.front();
  }
  GameObject* last = Make("a");
  last->SetActive(false);
  Add(last, "a");
  // The world is destroyed here by hand, while g_trace is still set. Left to the fixture, this
  // would happen after the pointer is cleared, and a stray OnDestroy would go unseen.
  world_.reset();
  EXPECT_TRUE(trace_.empty()) << "nor when the world goes";
}

TEST_F(FrameTest, DestroyIsDeferredToTheEndOfTheFrame) {
  struct Killer : Component {
    Ref<GameObject> victim;
    void Update() override {
      if (victim) {
        world().Destroy(victim.get());
        // The handle is tested again right after Destroy, in the same Update, and must still find
        // its target.
        Trace(victim ? "still there" : "gone");
      }
    }
  };
  GameObject* victim = Make("victim");
  Add(victim, "v");
  Make("killer")->AddComponent<Killer>()->victim = victim;
  Ref<GameObject> handle(victim);
  Step();
  EXPECT_FALSE(handle);
  // The last three entries show that the victim still gets its LateUpdate in the frame that
  // destroys it, and is disabled before OnDestroy.
  const std::vector<std::string> tail(trace_.end() - 3, trace_.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
  EXPECT_NE(std::find(trace_.begin(), trace_.end(), "still there"), trace_.end());
}

TEST_F(FrameTest, FixedStepsFollowTheAccumulator) {
  Add(Make("a"), "a");
  Step(1, 0.01f);  // start
  trace_.clear();
  auto fixed_count = [&] { return std::count(trace_.begin(), trace_.end(), "a.FixedUpdate"); };
  Step(1, 0.01f);  // accumulator 0.02 -> one step
  EXPECT_EQ(fixed_count(), 1);
  trace_.clear();
  Step(1, 0.05f);  // 0.05 -> two steps, 0.01 left
  EXPECT_EQ(fixed_count(), 2);
  trace_.clear();
  // The 0.01 left over plus this 0.01 makes 0.02, one more step.
  Step(1, 0.01f);
  EXPECT_EQ(fixed_count(), 1);
}

TEST_F(FrameTest, AStalledFrameRunsAtMostFiftyFixedStepsAndDropsTheRest) {
  Add(Make("a"), "a");
  Step(1, 0.01f);  // start
  auto fixed_count = [&] { return std::count(trace_.begin(), trace_.end(), "a.FixedUpdate"); };
  // At 0.02 a step, 5 seconds would need 250 steps and 1e6 seconds fifty million, while an
  // infinite time could never be used up by subtracting steps. The limit of 50 covers one second.
  for (const float dt : {1e6f, std::numeric_limits<float>::infinity(), 5.0f}) {
    SCOPED_TRACE(dt);
    trace_.clear();
    Step(1, dt);
    EXPECT_EQ(fixed_count(), 50);
    trace_.clear();
    Step(1, 0.01f);  // nothing left over from the stall
    // One step is allowed, since a remainder smaller than a step may be completed by this 0.01. A
    // kept backlog would run up to the limit again.
    EXPECT_LE(fixed_count(), 1);
  }
}

TEST_F(FrameTest, SystemsAreTimedOnlyWhileAsked) {
  // Work for the physics' fixed steps: a ball falling onto a floor.
  Make("floor")->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  GameObject* ball = Make("ball");
  ball->transform().SetPosition({0, 3, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  const WorldSystem& physics = *world().GetSystem<PhysicsWorld>();
  Step(3);
  EXPECT_EQ(physics.frameSeconds(), 0);
  world().SetTimingSystems(true);
  Step(3);
  EXPECT_GT(physics.frameSeconds(), 0);
  world().SetTimingSystems(false);
  Step();
  // Switching the timing off brings the figure back to 0 instead of leaving the last measurement
  // in place.
  EXPECT_EQ(physics.frameSeconds(), 0);
}

}  // namespace
}  // namespace reach
