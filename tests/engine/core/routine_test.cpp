// Routines and timed calls: the waits and stops the game builds on.

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::kFrame;
using testing::WorldTest;

struct Host : Component {
  int pings = 0;
  void Ping() { ++pings; }
  void Other() {}
  static void Reflect(TypeBuilder<Host>& t) {
    t.Method("Ping", &Host::Ping).Method("Other", &Host::Other);
  }
};

Routine WaitThenMark(float seconds, double* at) {
  co_await WaitForSeconds{seconds};
  *at = Time::time();
}

using RoutineTest = WorldTest;

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  Host* h = Make("h")->AddComponent<Host>();
  int stage = 0;
  auto body = [](int* s) -> Routine {
    *s = 1;
    co_await WaitForNextFrame{};
    *s = 2;
  };
  (void)h->StartCoroutine(body(&stage));
  EXPECT_EQ(stage, 1);
  Step();
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, NextFrameWaitStartedDuringUpdateResumesNextFrame) {
  struct Starter : Component {
    int stage = 0;
    void Update() override {
      if (stage == 0) (void)StartCoroutine(Body());
    }
    Routine Body() {
      stage = 1;
      co_await WaitForNextFrame{};
      stage = 2;
    }
  };
  auto* s = Make("s")->AddComponent<Starter>();
  Step();
  EXPECT_EQ(s->stage, 1);
  Step();
  EXPECT_EQ(s->stage, 2);
}

TEST_F(RoutineTest, SecondsAreGameTimeFromTheWait) {
  Host* h = Make("h")->AddComponent<Host>();
  Step(10);
  const double start = Time::time();
  double at = -1;
  (void)h->StartCoroutine(WaitThenMark(2.0f, &at));
  Step(119);
  EXPECT_LT(at, 0);
  Step(1);  // the frame at which 2 s have passed
  EXPECT_NEAR(at - start, 2.0, 1e-5);
}

TEST_F(RoutineTest, StopAndDestroyEndRoutines) {
  Host* h = Make("h")->AddComponent<Host>();
  double a = -1, b = -1;
  RoutineHandle first = h->StartCoroutine(WaitThenMark(0.1f, &a));
  (void)h->StartCoroutine(WaitThenMark(0.1f, &b));
  h->StopCoroutine(first);
  StepSeconds(0.2);
  EXPECT_LT(a, 0);
  EXPECT_GT(b, 0);

  double c = -1;
  (void)h->StartCoroutine(WaitThenMark(0.1f, &c));
  world().Destroy(&h->gameObject());
  StepSeconds(0.2);
  EXPECT_LT(c, 0);
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
  Host* h = Make("h")->AddComponent<Host>();
  bool after = false;
  auto body = [](Host* host, bool* reached) -> Routine {
    co_await WaitForNextFrame{};
    host->gameObject().SetActive(false);  // stops this very routine
    co_await WaitForNextFrame{};
    *reached = true;
  };
  (void)h->StartCoroutine(body(h, &after));
  Step(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  GameObject* go = Make("h");
  Host* h = go->AddComponent<Host>();
  go->SetActive(false);
  double at = -1;
  EXPECT_TRUE(h->StartCoroutine(WaitThenMark(0, &at)).IsNull());
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

using TimedCallTest = WorldTest;

TEST_F(TimedCallTest, InvokeByNameWithCancelAndPendingQueries) {
  Host* h = Make("h")->AddComponent<Host>();
  EXPECT_FALSE(h->IsInvoking());
  h->Invoke("Ping", 0.5f);
  h->Invoke("Other", 0.5f);
  EXPECT_TRUE(h->IsInvoking());
  EXPECT_TRUE(h->IsInvoking("Ping"));
  h->CancelInvoke("Other");
  EXPECT_FALSE(h->IsInvoking("Other"));
  EXPECT_TRUE(h->IsInvoking("Ping"));
  StepSeconds(0.45);
  EXPECT_EQ(h->pings, 0);
  StepSeconds(0.1);
  EXPECT_EQ(h->pings, 1);
  EXPECT_FALSE(h->IsInvoking());
}

TEST_F(TimedCallTest, RepeatingRunsOnItsRhythmUntilCancelled) {
  Host* h = Make("h")->AddComponent<Host>();
  h->InvokeRepeating("Ping", 2.0f, 5.0f);
  StepSeconds(1.9);
  EXPECT_EQ(h->pings, 0);
  StepSeconds(0.2);
  EXPECT_EQ(h->pings, 1);
  StepSeconds(10.0);  // 2.1 .. 12.1: calls at 7 and 12
  EXPECT_EQ(h->pings, 3);
  h->CancelInvoke();
  EXPECT_FALSE(h->IsInvoking("Ping"));
  StepSeconds(10.0);
  EXPECT_EQ(h->pings, 3);
}

TEST_F(TimedCallTest, UnknownMethodIsReportedAndNothingIsPending) {
  Host* h = Make("h")->AddComponent<Host>();
  h->Invoke("Missing", 0.1f);
  EXPECT_FALSE(h->IsInvoking());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0].origin, LogOrigin::Engine);
}

TEST_F(TimedCallTest, CallsKeepRunningOnDisabledComponentsButDieWithTheObject) {
  Host* h = Make("h")->AddComponent<Host>();
  h->Invoke("Ping", 0.1f);
  h->SetEnabled(false);
  StepSeconds(0.2);
  EXPECT_EQ(h->pings, 1);
  h->Invoke("Ping", 0.1f);
  world().Destroy(&h->gameObject());
  StepSeconds(0.2);  // must not call into the destroyed component
  EXPECT_EQ(world().timedCalls().PendingCount(), 0);
}

}  // namespace
}  // namespace reach
