// Per-frame costs of the engine core against hand-written baselines, in
// paired, interleaved runs (bench_ratio.h). Goals: Update dispatch of 10,000
// components <= 1.2x a raw virtual loop; 10,000 tweens of every kind the
// game uses <= 1.5x a hand-written loop doing the same work.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/ease.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_tween.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {
namespace {

constexpr int kCount = 10'000;

struct Spin : Component {
  float angle = 0;
  void Update() override { angle += 0.5f; }
};

// The baseline: the same objects, called through a plain array of pointers.
void BM_RawVirtualLoop(benchmark::State& state) {
  World world;
  std::vector<Component*> objects;
  for (int i = 0; i < kCount; ++i)
    objects.push_back(world.CreateGameObject("spin")->AddComponent<Spin>());
  for (auto _ : state) {
    for (Component* o : objects) o->Update();
    benchmark::ClobberMemory();
  }
}

// Measures only the Update walk of a world's frame: the frame's other steps
// have nothing to do here (no routines, tweens, fixed work or late updates).
void BM_WorldUpdateDispatch(benchmark::State& state) {
  World world;
  world.SetFixedDeltaTime(1e9f);  // no fixed steps in this measurement
  for (int i = 0; i < kCount; ++i) world.CreateGameObject("spin")->AddComponent<Spin>();
  world.Step(1.0f / 60);  // Start everything
  for (auto _ : state) {
    world.Step(1.0f / 60);
    benchmark::ClobberMemory();
  }
}

// A minimal hand-written value tween: from, to, duration, elapsed and the
// per-step callback, as the tweens under test have.
struct RawTween {
  float from, to, duration, elapsed;
  std::function<void(float)> on_value;
};

void BM_RawTweenLoop(benchmark::State& state) {
  std::vector<float> values(kCount);
  std::vector<RawTween> tweens;
  for (int i = 0; i < kCount; ++i) {
    float* out = &values[i];
    tweens.push_back({0, 1, 1e9f, 0, [out](float v) { *out = v; }});
  }
  for (auto _ : state) {
    for (RawTween& t : tweens) {
      t.elapsed += 1.0f / 60;
      const float p = t.elapsed >= t.duration ? 1 : t.elapsed / t.duration;
      t.on_value(t.from + (t.to - t.from) * p);
    }
    benchmark::ClobberMemory();
  }
}

void BM_TweenSystemAdvance(benchmark::State& state) {
  World world;
  std::vector<float> values(kCount);
  GameObject* owner = world.CreateGameObject("owner");
  for (int i = 0; i < kCount; ++i) {
    float* out = &values[i];
    Tween::Value(*owner, 0, 1, 1e9f, [out](float v) { *out = v; });
  }
  TweenSystem& tweens = world.tweens();
  for (auto _ : state) {
    tweens.Advance(1.0f / 60);
    benchmark::ClobberMemory();
  }
}

// Every kind of tween the game runs, in equal numbers, all mid-leg: an eased
// value, a world move, a yaw turn, a scale, a canvas fade, one waiting out
// its delay, a value with an update callback, an endless ping-pong.
constexpr int kKinds = 8;
constexpr int kPerKind = kCount / kKinds;
constexpr float kLong = 1e6f;  // seconds: no tween ends while measured

struct MixedScene {
  World world;
  std::vector<Transform*> movers, turners, scalers;
  std::vector<CanvasGroup*> groups;
  std::vector<float> values = std::vector<float>(kCount);
  GameObject* owner = nullptr;
  MixedScene() {
    owner = world.CreateGameObject("owner");
    for (int i = 0; i < kPerKind; ++i) {
      movers.push_back(&world.CreateGameObject("mover")->transform());
      turners.push_back(&world.CreateGameObject("turner")->transform());
      scalers.push_back(&world.CreateGameObject("scaler")->transform());
      groups.push_back(world.CreateGameObject("panel")->AddComponent<CanvasGroup>());
    }
  }
};

void BM_MixedTweens(benchmark::State& state) {
  MixedScene s;
  for (int i = 0; i < kPerKind; ++i) {
    float* out = &s.values[static_cast<size_t>(i) * kKinds];
    Tween::Value(*s.owner, 0, 1, kLong, [out](float v) { out[0] = v; }).SetEase(Ease::OutQuad);
    Tween::Move(*s.movers[i], {1, 2, 3}, kLong).SetEase(Ease::InOutSine);
    Tween::RotateY(*s.turners[i], 90, kLong).SetEase(Ease::OutCubic);
    Tween::Scale(*s.scalers[i], {2, 2, 2}, kLong).SetEase(Ease::OutBack);
    UITween::Alpha(*s.groups[i], 0, kLong);
    Tween::Value(*s.owner, 0, 1, 1, [out](float v) { out[5] = v; }).SetDelay(kLong);
    Tween::Value(*s.owner, 0, 1, kLong, [out](float v) { out[6] = v; }).OnUpdate([out](float v) {
      out[7] += v;
    });
    Tween::Value(*s.owner, 0, 1, kLong, [out](float v) { out[1] = v; }).SetLoopPingPong(-1);
  }
  TweenSystem& tweens = s.world.tweens();
  tweens.Advance(1.0f / 60);  // every tween started: from values captured
  for (auto _ : state) {
    tweens.Advance(1.0f / 60);
    benchmark::ClobberMemory();
  }
}

// The same work written out by hand: per tween its own state, the ease, the
// same setters and callbacks.
void BM_RawMixedLoop(benchmark::State& state) {
  MixedScene s;
  struct Lerp {
    float elapsed = 0, duration = kLong;
    float Progress(float dt) {
      elapsed += dt;
      return elapsed >= duration ? 1 : elapsed / duration;
    }
  };
  struct ValueTween {
    Lerp t;
    Ease ease;
    std::function<void(float)> on_value, on_update;
  };
  struct MoveTween {
    Lerp t;
    Transform* target;
    Vector3 from, to;
  };
  struct TurnTween {
    Lerp t;
    Transform* target;
    float from, to;
  };
  struct FadeTween {
    Lerp t;
    CanvasGroup* group;
    float from;
  };
  struct Delay {
    float left;
  };
  std::vector<ValueTween> eased, updated, ping;
  std::vector<MoveTween> moves, scales;
  std::vector<TurnTween> turns;
  std::vector<FadeTween> fades;
  std::vector<Delay> delays;
  for (int i = 0; i < kPerKind; ++i) {
    float* out = &s.values[static_cast<size_t>(i) * kKinds];
    eased.push_back({{}, Ease::OutQuad, [out](float v) { out[0] = v; }, {}});
    moves.push_back({{}, s.movers[i], s.movers[i]->position(), {1, 2, 3}});
    turns.push_back({{}, s.turners[i], s.turners[i]->eulerAngles().y, 90});
    scales.push_back({{}, s.scalers[i], s.scalers[i]->localScale(), {2, 2, 2}});
    fades.push_back({{}, s.groups[i], s.groups[i]->alpha()});
    delays.push_back({kLong});
    updated.push_back(
        {{}, Ease::Linear, [out](float v) { out[6] = v; }, [out](float v) { out[7] += v; }});
    ping.push_back({{}, Ease::Linear, [out](float v) { out[1] = v; }, {}});
  }
  const float dt = 1.0f / 60;
  for (auto _ : state) {
    for (ValueTween& t : eased) t.on_value(EvaluateEase(t.ease, t.t.Progress(dt)));
    for (MoveTween& t : moves) {
      const float p = EvaluateEase(Ease::InOutSine, t.t.Progress(dt));
      t.target->SetPosition(t.from + (t.to - t.from) * p);
    }
    for (TurnTween& t : turns) {
      const float p = EvaluateEase(Ease::OutCubic, t.t.Progress(dt));
      Vector3 e = t.target->eulerAngles();
      e.y = t.from + (t.to - t.from) * p;
      t.target->SetEulerAngles(e);
    }
    for (MoveTween& t : scales) {
      const float p = EvaluateEase(Ease::OutBack, t.t.Progress(dt));
      t.target->SetLocalScale(t.from + (t.to - t.from) * p);
    }
    for (FadeTween& t : fades) t.group->SetAlpha(t.from - t.from * t.t.Progress(dt));
    for (Delay& d : delays) d.left -= dt;
    for (ValueTween& t : updated) {
      const float v = t.t.Progress(dt);
      t.on_value(v);
      t.on_update(v);
    }
    for (ValueTween& t : ping) t.on_value(t.t.Progress(dt));
    benchmark::ClobberMemory();
  }
}
}  // namespace
}  // namespace reach

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  using reach::bench::RegisterPairs;
  RegisterPairs("reach::BM_WorldUpdateDispatch", reach::BM_WorldUpdateDispatch,
                "reach::BM_RawVirtualLoop", reach::BM_RawVirtualLoop);
  RegisterPairs("reach::BM_TweenSystemAdvance", reach::BM_TweenSystemAdvance,
                "reach::BM_RawTweenLoop", reach::BM_RawTweenLoop);
  RegisterPairs("reach::BM_MixedTweens", reach::BM_MixedTweens, "reach::BM_RawMixedLoop",
                reach::BM_RawMixedLoop);
  const reach::bench::RatioReport report(&argc, argv);
  report.PrintGoal("goal update_dispatch/raw_virtual", "reach::BM_WorldUpdateDispatch",
                   "reach::BM_RawVirtualLoop", 1.2);
  report.PrintGoal("goal tweens_linear/raw_tween", "reach::BM_TweenSystemAdvance",
                   "reach::BM_RawTweenLoop", 1.5);
  report.PrintGoal("goal tweens_every_kind/raw_mixed", "reach::BM_MixedTweens",
                   "reach::BM_RawMixedLoop", 1.5);
  return 0;
}
