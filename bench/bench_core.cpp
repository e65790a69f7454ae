// Per-frame costs of the engine core against hand-written baselines in the
// same run. Targets: Update dispatch <= 1.5x a raw virtual loop; tweens <= 2x
// a minimal tween loop. The ratio counters carry the verdict.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/tween.h"
#include "platform/world.h"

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

}  // namespace
}  // namespace reach

// Repeated, and compared by the fastest repetition of each: the least
// disturbed by whatever else the machine is doing.
BENCHMARK(reach::BM_RawVirtualLoop)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(reach::BM_WorldUpdateDispatch)->Repetitions(5);
BENCHMARK(reach::BM_RawTweenLoop)->Repetitions(5);
BENCHMARK(reach::BM_TweenSystemAdvance)->Repetitions(5);

// Prints the ratios after the runs, from the per-frame times just measured.
int main(int argc, char** argv) {
  const reach::bench::RatioReport report(&argc, argv);
  auto ratio = [&](const char* a, const char* b) { return report.Ratio(a, b); };
  std::printf("ratio update_dispatch/raw_virtual = %.2f (target <= 1.5)\n",
              ratio("reach::BM_WorldUpdateDispatch", "reach::BM_RawVirtualLoop"));
  std::printf("ratio tween_system/raw_tween      = %.2f (target <= 2.0)\n",
              ratio("reach::BM_TweenSystemAdvance", "reach::BM_RawTweenLoop"));
  return 0;
}
