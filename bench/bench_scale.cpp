// How the frame and the load grow with the number of objects: 1k, 10k and
// 100k components updating, transforms read (three deep, their roots moved
// each frame), static colliders standing still through a fixed step, and UI
// widgets laid out. Each figure is per frame (or per load) at that size;
// docs/performance.md keeps the table. Not goals: the growth is the point.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {
namespace {

struct Spin : Component {
  float angle = 0;
  void Update() override { angle += 0.5f; }
};

void BM_ScaleDispatch(benchmark::State& state) {
  World world;
  world.SetFixedDeltaTime(1e9f);
  for (int64_t i = 0; i < state.range(0); ++i) world.CreateGameObject("spin")->AddComponent<Spin>();
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
}

// Roots of 10 children of 10 grandchildren; each frame every root moves and
// every grandchild's position is read.
void BM_ScaleTransforms(benchmark::State& state) {
  World world;
  std::vector<Transform*> roots, leaves;
  for (int64_t i = 0; i < state.range(0) / 100; ++i) {
    GameObject* root = world.CreateGameObject("root");
    roots.push_back(&root->transform());
    for (int c = 0; c < 10; ++c) {
      GameObject* child = world.CreateGameObject("child", &root->transform());
      child->transform().SetLocalPosition({1, 0, 0});
      for (int g = 0; g < 10; ++g)
        leaves.push_back(&world.CreateGameObject("leaf", &child->transform())->transform());
    }
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (Transform* r : roots) r->SetPosition({x, 0, 0});
    Vector3 sum{0, 0, 0};
    for (Transform* l : leaves) sum += l->position();
    benchmark::DoNotOptimize(sum);
  }
}

void BM_ScaleStaticColliders(benchmark::State& state) {
  World world;
  world.SetFixedDeltaTime(0.02f);
  const int64_t n = state.range(0);
  const int side = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
  for (int64_t i = 0; i < n; ++i) {
    GameObject* go = world.CreateGameObject("wall");
    go->transform().SetPosition(
        {static_cast<float>(i % side) * 3, 0, static_cast<float>(i / side) * 3});
    go->AddComponent<BoxCollider>();
  }
  // Past the steps after a load in which Bullet's broadphase moves the new
  // boxes into its tree of resting ones and rebalances that tree (1 % of it
  // a step): a load's cost, not a frame's.
  for (int i = 0; i < 120; ++i) world.Step(0.02f);
  for (auto _ : state) world.Step(0.02f);  // one fixed step each
}

void BM_ScaleWidgets(benchmark::State& state) {
  World world;
  GameObject* canvas = world.CreateGameObject("canvas");
  canvas->AddComponent<Canvas>();
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject* w = world.CreateGameObject("widget", &canvas->transform());
    auto* rt = w->AddComponent<RectTransform>();
    rt->SetAnchoredPosition({static_cast<float>(i % 100) * 10, static_cast<float>(i / 100) * 10});
    rt->SetSizeDelta({8, 8});
    w->AddComponent<Image>();
  }
  auto* ui = world.GetSystem<UISystem>();
  for (auto _ : state) ui->UpdateLayout();
}

// Creating the objects of the transform bench: the load side of the table.
void BM_ScaleCreate(benchmark::State& state) {
  for (auto _ : state) {
    World world;
    for (int64_t i = 0; i < state.range(0); ++i) {
      GameObject* go = world.CreateGameObject("object");
      go->AddComponent<Spin>();
    }
  }
}

}  // namespace
}  // namespace reach

#define REACH_SCALE(fn) \
  BENCHMARK(fn)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)
REACH_SCALE(reach::BM_ScaleDispatch);
REACH_SCALE(reach::BM_ScaleTransforms);
REACH_SCALE(reach::BM_ScaleStaticColliders);
REACH_SCALE(reach::BM_ScaleWidgets);
REACH_SCALE(reach::BM_ScaleCreate)->Iterations(3);

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  const reach::bench::RatioReport report(&argc, argv);
  std::printf("%-18s %12s %12s %12s  (us per frame; create: per load)\n", "scale", "1k", "10k",
              "100k");
  for (const char* name : {"BM_ScaleDispatch", "BM_ScaleTransforms", "BM_ScaleStaticColliders",
                           "BM_ScaleWidgets", "BM_ScaleCreate"}) {
    const std::string base = std::string("reach::") + name;
    std::printf("%-18s", name + 8);
    for (const char* n : {"1000", "10000", "100000"}) {
      std::string key = base + "/" + n;
      double t = report.Time(key);
      if (t == 0) t = report.Time(key + "/iterations:3");
      std::printf(" %12.1f", t / 1e3);
    }
    std::printf("\n");
  }
  return 0;
}
