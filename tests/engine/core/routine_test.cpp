// Routines and timed calls: the waits and stops the game builds on.

#include <algorithm>
#include <vector>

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

// The time is written through a raw pointer when the routine resumes, so the double must outlive
// the routine. The tests start it at -1: a negative value means the wait never finished.
Routine WaitThenMark(float seconds, double* at) {
  co_await WaitForSeconds{seconds};
  *at = Time::time();
}

using RoutineTest = WorldTest;

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  Host* h = Make("h")->AddComponent<Host>();
  int stage = 0;
  // The lambda captures nothing and takes its state as a parameter. Coroutine parameters are
  // copied into the coroutine's frame, while captures stay in the lambda object, which may be gone
  // when the body resumes.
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
      // Body sets stage to 1 before its first wait, so this condition fails on the next Update and
      // the routine starts once.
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
  // Still 1 although the wait began inside this very step: the frame that starts a next-frame wait
  // must not also finish it.
  EXPECT_EQ(s->stage, 1);
  Step();
  EXPECT_EQ(s->stage, 2);
}

TEST_F(RoutineTest, SecondsAreGameTimeFromTheWait) {
  Host* h = Make("h")->AddComponent<Host>();
  // Moves game time off zero, so a wait counted from the world's start instead of from the
  // co_await would end ten frames early.
  Step(10);
  const double start = Time::time();
  double at = -1;
  (void)h->StartCoroutine(WaitThenMark(2.0f, &at));
  // At 60 frames a second this is 119/60, about 1.983 s, one frame short of the 2 s asked for.
  Step(119);
  EXPECT_LT(at, 0);
  Step(1);  // the frame at which 2 s have passed
  EXPECT_NEAR(at - start, 2.0, 1e-5);
}

TEST_F(RoutineTest, StopAndDestroyEndRoutines) {
  Host* h = Make("h")->AddComponent<Host>();
  // Two equal waits on one host: stopping the first by its handle must leave the second to finish.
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
  // The local c is still alive here, so an unchanged -1 means the routine did not resume after its
  // owner was destroyed.
  EXPECT_LT(c, 0);
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
  Host* h = Make("h")->AddComponent<Host>();
  bool after = false;
  auto body = [](Host* host, bool* reached) -> Routine {
    co_await WaitForNextFrame{};
    // The routine is running while its owner is switched off, so control returns here and goes on
    // to the next co_await. That wait is where it must end, without resuming.
    host->gameObject().SetActive(false);  // stops this very routine
    co_await WaitForNextFrame{};
    *reached = true;
  };
  (void)h->StartCoroutine(body(h, &after));
  // The first step resumes the body, and the other two would be enough for the second wait to
  // finish if it were still alive.
  Step(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  GameObject* go = Make("h");
  Host* h = go->AddComponent<Host>();
  go->SetActive(false);
  double at = -1;
  // Even a wait of zero seconds gets a null handle, and no routine is left behind in the world.
  EXPECT_TRUE(h->StartCoroutine(WaitThenMark(0, &at)).IsNull());
  EXPECT_EQ(world().routines().ActiveCount(), 0);
}

TEST_F(RoutineTest, ForEachOwnedByShowsEachLiveRoutineOfItsOwnerWithItsWait) {
  Host* h = Make("h")->AddComponent<Host>();
  Host* other = Make("other")->AddComponent<Host>();
  auto next_frames = []() -> Routine {
    // Never returns by itself, so it stays listed until it is stopped or its owner goes.
    for (;;) co_await WaitForNextFrame{};
  };
  auto end_of_frame = []() -> Routine { co_await WaitForEndOfFrame{}; };
  StepSeconds(1.0);
  const double start = Time::time();
  double at = -1;
  (void)h->StartCoroutine(WaitThenMark(2, &at));
  (void)h->StartCoroutine(next_frames());
  (void)h->StartCoroutine(end_of_frame());
  const RoutineHandle stopped = h->StartCoroutine(next_frames());
  (void)other->StartCoroutine(next_frames());
  // Five routines were started. This one is stopped and one belongs to other, which leaves the
  // three expected below.
  h->StopCoroutine(stopped);

  std::vector<PendingRoutine> seen;
  world().routines().ForEachOwnedBy(h->handle(),
                                    [&](const PendingRoutine& r) { seen.push_back(r); });
  ASSERT_EQ(seen.size(), 3u);
  // Sorting by wait kind keeps the test free of the order of visiting. The indexes below rely on
  // the enum order NextFrame, Seconds, EndOfFrame.
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.wait < b.wait; });
  EXPECT_EQ(seen[0].wait, WaitKind::NextFrame);
  EXPECT_EQ(seen[1].wait, WaitKind::Seconds);
  // resume_at is a point in game time, not the time left to wait.
  EXPECT_NEAR(seen[1].resume_at, start + 2, 1e-9);
  EXPECT_EQ(seen[2].wait, WaitKind::EndOfFrame);
  for (const PendingRoutine& r : seen) {
    EXPECT_EQ(r.owner, h->handle());
    EXPECT_TRUE(world().routines().IsRunning(r.handle));
    EXPECT_NE(r.handle, stopped);
  }
  // Finished ones leave: the end-of-frame wait and, 2 s on, the seconds wait.
  StepSeconds(2.1);
  int left = 0;
  world().routines().ForEachOwnedBy(h->handle(), [&](const PendingRoutine& r) {
    ++left;
    EXPECT_EQ(r.wait, WaitKind::NextFrame);
  });
  EXPECT_EQ(left, 1);
  EXPECT_GE(at, 0);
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
  // 0.45 s and then 0.1 s more put the due time of 0.5 s between the two checks.
  StepSeconds(0.45);
  EXPECT_EQ(h->pings, 0);
  StepSeconds(0.1);
  EXPECT_EQ(h->pings, 1);
  // A call that has run is no longer pending, and Other was cancelled, so the host has nothing
  // left.
  EXPECT_FALSE(h->IsInvoking());
}

TEST_F(TimedCallTest, RepeatingRunsOnItsRhythmUntilCancelled) {
  Host* h = Make("h")->AddComponent<Host>();
  // The first call comes after 2 s and the next ones 5 s apart, at 7 and 12 s.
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

TEST_F(TimedCallTest, ForEachOwnedByShowsPendingCallsWithTheirNextDueTime) {
  Host* h = Make("h")->AddComponent<Host>();
  Host* other = Make("other")->AddComponent<Host>();
  h->Invoke("Ping", 0.5f);
  h->InvokeRepeating("Other", 1.0f, 2.0f);
  other->Invoke("Ping", 0.5f);
  // Drops the call due at 0.5 s; the one asked for on the next line is new and must not be
  // affected.
  h->CancelInvoke("Ping");
  h->Invoke("Ping", 3.0f);
  StepSeconds(1.5);  // Other ran once, at 1 s; due again at 3 s
  std::vector<PendingCall> seen;
  world().timedCalls().ForEachOwnedBy(h->handle(),
                                      [&](const PendingCall& c) { seen.push_back(c); });
  ASSERT_EQ(seen.size(), 2u);
  // Both calls are due at 3 s, so time can't order them; they are expected in the order they were
  // asked for, Other before the second Ping.
  EXPECT_EQ(seen[0].method->name, "Other");
  EXPECT_NEAR(seen[0].due, 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(seen[0].every, 2.0);
  EXPECT_EQ(seen[1].method->name, "Ping");
  EXPECT_NEAR(seen[1].due, 3.0, 1e-6);
  // A negative interval marks a call that runs once.
  EXPECT_LT(seen[1].every, 0);
  for (const PendingCall& c : seen) EXPECT_EQ(c.owner, h->handle());
}

TEST_F(TimedCallTest, CallsKeepRunningOnDisabledComponentsButDieWithTheObject) {
  Host* h = Make("h")->AddComponent<Host>();
  h->Invoke("Ping", 0.1f);
  h->SetEnabled(false);
  StepSeconds(0.2);
  EXPECT_EQ(h->pings, 1);
  // Asked for while the component is disabled, and still pending when its object is destroyed.
  h->Invoke("Ping", 0.1f);
  world().Destroy(&h->gameObject());
  StepSeconds(0.2);  // must not call into the destroyed component
  EXPECT_EQ(world().timedCalls().PendingCount(), 0);
}

}  // namespace
}  // namespace reach
