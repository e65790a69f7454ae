// Tweens: legs, callbacks, targets that go away.

#include "engine/core/tween.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

using TweenTest = WorldTest;

TEST_F(TweenTest, ValueTweenReachesItsEndExactlyAndCompletesOnce) {
  GameObject* go = Make("a");
  std::vector<float> values;
  int completed = 0;
  Tween::Value(*go, 1.3f, 5.0f, 1.0f, [&](float v) { values.push_back(v); }).OnComplete([&] {
    ++completed;
  });
  StepSeconds(1.0);
  EXPECT_EQ(completed, 1);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 5.0f);
  EXPECT_NEAR(values.front(), 1.3f + 3.7f / 60, 1e-4);
  Step(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, PingPongOfTwoLegsReturnsToItsStartAndCompletesAfterTheSecond) {
  GameObject* go = Make("door");
  go->transform().SetPosition({0, 1, 0});
  int completed = 0;
  double completed_at = 0;
  Tween::MoveY(go->transform(), 4.0f, 0.5f).SetLoopPingPong(2).OnComplete([&] {
    ++completed;
    completed_at = Time::time();
  });
  StepSeconds(0.5);
  EXPECT_NEAR(go->transform().position().y, 4.0f, 1e-4);
  EXPECT_EQ(completed, 0);
  StepSeconds(0.5);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(completed_at, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_FLOAT_EQ(go->transform().position().y, 1.0f);
  Step(30);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, OnStartRunsAtTheFirstUpdateAfterTheDelay) {
  GameObject* go = Make("a");
  double started_at = -1;
  Tween::Value(*go, 0, 1, 1.0f, [](float) {}).SetDelay(0.5f).OnStart([&] {
    started_at = Time::time();
  });
  EXPECT_LT(started_at, 0) << "not at creation";
  Step(29);
  EXPECT_LT(started_at, 0);
  Step(1);
  EXPECT_NEAR(started_at, 0.5, 1e-5);
}

TEST_F(TweenTest, MadeEarlierInTheFrameAdvancesInThatFrame) {
  struct Starter : Component {
    float seen = -1;
    bool made = false;
    void Update() override {
      if (made) return;
      made = true;
      Tween::Value(*this, 0, 1, 1.0f, [this](float v) { seen = v; });
    }
  };
  auto* s = Make("s")->AddComponent<Starter>();
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(s->seen, 0.25f);
}

TEST_F(TweenTest, KilledOrOrphanedTweensNeverCallBack) {
  GameObject* owner = Make("owner");
  GameObject* moved = Make("moved");
  int calls = 0;
  Tween killed = Tween::Value(*owner, 0, 1, 0.2f, [&](float) { ++calls; });
  killed.OnComplete([&] { ++calls; }).OnStart([&] { ++calls; });
  killed.Kill();
  EXPECT_FALSE(killed.IsActive());

  GameObject* doomed = Make("doomed");
  Tween::Value(*doomed, 0, 1, 0.2f, [&](float) { ++calls; }).OnComplete([&] { ++calls; });
  Tween::Move(moved->transform(), {1, 1, 1}, 0.2f).OnComplete([&] { ++calls; });
  world().Destroy(doomed);
  world().Destroy(moved);
  Step();  // destroyed at the end of this frame: the frame's updates still ran
  const int before = calls;
  StepSeconds(0.5);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(world().tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, RotateYAimsAtTheEquivalentAngleNearestTheStart) {
  struct Case {
    float start, target, expected;
  };
  // Starts are read back in [0, 360) (-120 reads 240, a tie between 60 and 420).
  // Of target, target-360, target+360: the target when strictly nearest,
  // else the nearer of the others, +360 on a tie.
  const Case cases[] = {
      {0, 60, 60}, {300, 60, 420}, {240, 60, 420}, {-120, 60, 420}, {200, 20, 380}};
  for (const Case& c : cases) {
    GameObject* go = Make("cam");
    go->transform().SetEulerAngles({0, c.start, 0});
    std::vector<float> seen;
    Tween::RotateY(go->transform(), c.target, 1.0f).OnUpdate([&](float) {
      seen.push_back(go->transform().eulerAngles().y);
    });
    Step(30);  // half way
    const float start = WrapDegrees360(c.start);
    const float mid = WrapDegrees360(start + (c.expected - start) * 0.5f);
    EXPECT_NEAR(seen.back(), mid, 0.05f) << "start " << c.start << " target " << c.target;
    StepSeconds(1.0);
  }
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  GameObject* go = Make("a");
  int second = 0;
  TweenHandle other = Tween::Value(*go, 0, 1, 5.0f, [](float) {});
  Tween::Value(*go, 0, 1, 0.1f, [](float) {}).OnComplete([&] {
    Tween::Kill(other);
    Tween::Value(*go, 0, 1, 0.1f, [&](float) { ++second; });
  });
  StepSeconds(0.5);
  EXPECT_FALSE(Tween::IsActive(other));
  EXPECT_GT(second, 0);
}

// Every callback a tween runs during the step (value, update, start) may
// start more tweens than there is room for; the callback still reads its own
// captures afterwards (the sanitizer build sees a read of freed memory).
TEST_F(TweenTest, CallbacksMayStartManyTweensAndStillReadTheirCaptures) {
  constexpr int kMany = 300;
  struct State {
    GameObject* go;
    int started = 0, read = 0;
  } st{Make("a")};
  // Small enough to live inside the std::function, so inside the tween.
  auto burst = [s = &st, mark = 7](auto&&...) {
    if (s->started > 0) return;
    for (int i = 0; i < kMany; ++i) Tween::Value(*s->go, 0, 1, 1.0f, [](float) {});
    s->started += kMany;
    s->read += mark;
  };
  Tween::Value(*st.go, 0, 1, 1.0f, burst);  // the plain linear path
  StepSeconds(0.1);
  EXPECT_EQ(st.read, 7);
  st.started = 0;
  Tween::Value(*st.go, 0, 1, 1.0f, [](float) {}).OnUpdate(burst);
  StepSeconds(0.1);
  EXPECT_EQ(st.read, 14);
  st.started = 0;
  Tween::Value(*st.go, 0, 1, 1.0f, [](float) {}).SetEase(Ease::InOutSine).OnStart(burst);
  StepSeconds(0.1);
  EXPECT_EQ(st.read, 21);
  EXPECT_EQ(world().tweens().ActiveCount(), 3 * kMany + 3);
}

// An empty update callback is no callback.
TEST_F(TweenTest, AnEmptyUpdateCallbackIsIgnored) {
  GameObject* go = Make("a");
  float last = -1;
  Tween::Value(*go, 0, 1, 0.5f, [&](float v) {
    last = v;
  }).OnUpdate([](float) {
    }).OnUpdate(nullptr);
  StepSeconds(0.6);
  EXPECT_EQ(last, 1.0f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
  GameObject* go = Make("a");
  int calls = 0;
  Tween::DelayedCall(*go, 0.3f, [&] { ++calls; });
  Step(17);
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
  StepSeconds(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace reach

namespace reach {
namespace {

// Fifty float 0.02 s frames sum to a hair under 1 s; a 1 s tween and a 1 s
// wait must still end on the fiftieth frame, not the fifty-first.
TEST_F(TweenTest, FloatFrameDeltasEndOnTheExpectedFrame) {
  GameObject* go = Make("a");
  int completed_frame = -1, resumed_frame = -1;
  Tween::Value(*go, 0, 1, 1.0f, [](float) {}).OnComplete([&] {
    completed_frame = static_cast<int>(Time::frameCount());
  });
  auto* host = go->AddComponent<Component>();
  auto wait = [](int* frame) -> Routine {
    co_await WaitForSeconds{1.0f};
    *frame = static_cast<int>(Time::frameCount());
  };
  (void)host->StartCoroutine(wait(&resumed_frame));
  Step(60, 0.02f);
  EXPECT_EQ(completed_frame, 50);
  EXPECT_EQ(resumed_frame, 50);
}

TEST_F(TweenTest, ALinearValueWritesTheSameBitsOnTheFastPathAsOnTheGeneralOne) {
  // Each shape twice: as is, and with an update callback, which sends it the
  // general way at every step. Frames of uneven length, a delay set before
  // and after the start, and ping-pong legs move them between the paths.
  struct Shape {
    const char* name;
    void (*setup)(Tween&);
    void (*later)(Tween&);  // after 7 frames
  };
  const Shape shapes[] = {
      {"plain", [](Tween&) {}, [](Tween&) {}},
      {"delayed", [](Tween& t) { t.SetDelay(0.3f); }, [](Tween&) {}},
      {"delayed once started", [](Tween&) {}, [](Tween& t) { t.SetDelay(0.25f); }},
      {"ping-pong", [](Tween& t) { t.SetLoopPingPong(5); }, [](Tween&) {}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    GameObject* go = Make(shape.name);
    std::vector<float> fast, general;
    Tween a = Tween::Value(*go, -1.7f, 3.1f, 0.7f, [&](float v) { fast.push_back(v); });
    Tween b = Tween::Value(*go, -1.7f, 3.1f, 0.7f, [&](float v) {
                general.push_back(v);
              }).OnUpdate([](float) {});
    shape.setup(a);
    shape.setup(b);
    for (int frame = 0; frame < 240; ++frame) {
      if (frame == 7) {
        shape.later(a);
        shape.later(b);
      }
      world().Step(frame % 3 ? 1.0f / 60 : 1.0f / 47);
    }
    ASSERT_FALSE(fast.empty());
    EXPECT_EQ(fast, general);
  }
}

TEST_F(TweenTest, ForEachOwnedByShowsTheLiveTweensOfAnOwnerOrTarget) {
  GameObject* go = Make("door");
  GameObject* other = Make("other");
  Tween::Value(*go, 0, 1, 2.0f, [](float) {}).SetEase(Ease::OutQuad).SetLoopPingPong(2);
  Tween::Value(*go, 0, 1, 1.0f, [](float) {}).SetDelay(0.5f);
  Tween::DelayedCall(*go, 0.8f, [] {});
  Tween::Value(*go, 0, 1, 1.0f, [](float) {}).Kill();
  Tween::Value(*other, 0, 1, 1.0f, [](float) {});
  const Tween moved = Tween::MoveX(go->transform(), 3, 1.0f);
  StepSeconds(0.25);

  std::vector<TweenInfo> on_object, on_transform;
  world().tweens().ForEachOwnedBy(go->handle(),
                                  [&](const TweenInfo& t) { on_object.push_back(t); });
  world().tweens().ForEachOwnedBy(go->transform().handle(),
                                  [&](const TweenInfo& t) { on_transform.push_back(t); });
  ASSERT_EQ(on_object.size(), 3u);
  const TweenInfo& looped = on_object[0];
  EXPECT_EQ(looped.kind, TweenInfo::Kind::Value);
  EXPECT_EQ(looped.ease, Ease::OutQuad);
  EXPECT_EQ(looped.legs, 2);
  EXPECT_TRUE(looped.started);
  const double now = Time::time();
  EXPECT_NEAR(looped.elapsed, now, 1e-5);
  const TweenInfo& delayed = on_object[1];
  EXPECT_FALSE(delayed.started);
  EXPECT_NEAR(delayed.delay_left, 0.5 - now, 1e-5);
  EXPECT_EQ(on_object[2].kind, TweenInfo::Kind::DelayedCall);
  EXPECT_FLOAT_EQ(on_object[2].duration, 0.8f);
  ASSERT_EQ(on_transform.size(), 1u);
  EXPECT_EQ(on_transform[0].kind, TweenInfo::Kind::Property);
  EXPECT_EQ(on_transform[0].handle, moved.handle());
  EXPECT_EQ(on_transform[0].target, go->transform().handle());

  // The first leg ends at 2 s: the loop is on its way back, the rest are done.
  StepSeconds(2.0);
  on_object.clear();
  world().tweens().ForEachOwnedBy(go->handle(),
                                  [&](const TweenInfo& t) { on_object.push_back(t); });
  ASSERT_EQ(on_object.size(), 1u);
  EXPECT_TRUE(on_object[0].reverse);
  EXPECT_EQ(on_object[0].legs_done, 1);
}

}  // namespace
}  // namespace reach
