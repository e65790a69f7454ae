// Navigation on a 100 m x 100 m level with 300 box obstacles: a full mesh
// build against the same build served by the cache, and a path query
// against projecting its two end points onto the mesh. The ratio lines at
// the end carry the verdict.

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {
namespace {

constexpr float kHalfSize = 50;
constexpr int kObstacles = 300;

// The level: a floor whose top is at y = 0, boxes of 1-4 m across and
// 0.5-3 m high at random places and headings (fixed seed), five 40 m walls.
void BuildLevel(World& world) {
  auto box = [&](const Vector3& position, const Vector3& size, float yaw) {
    GameObject* go = world.CreateGameObject("box");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles({0, yaw, 0});
    go->AddComponent<BoxCollider>()->SetSize(size);
  };
  box({0, -0.5f, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, 0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-kHalfSize + 3, kHalfSize - 3), width(1, 4),
      height(0.5f, 3), yaw(0, 360);
  for (int i = 0; i < kObstacles; ++i) {
    const float h = height(rng);
    box({across(rng), h / 2, across(rng)}, {width(rng), h, width(rng)}, yaw(rng));
  }
  for (int i = -2; i <= 2; ++i) box({i * 20.0f, 1.5f, 0}, {0.5f, 3, 40}, 0);
}

struct Level {
  World world;
  NavigationSystem* nav = nullptr;
  Level() {
    BuildLevel(world);
    nav = world.GetSystem<NavigationSystem>();
  }
};

void BM_NavMeshBuild(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    NavigationSystem::ClearMemoryCache();
    benchmark::DoNotOptimize(level.nav->Build());
  }
  state.counters["polygons"] = level.nav->polygonCount();
}

// The baseline: the same build when the cache holds the mesh (collecting
// and hashing the triangles, loading the mesh data).
void BM_NavMeshBuildCached(benchmark::State& state) {
  Level level;
  level.nav->Build();
  for (auto _ : state) benchmark::DoNotOptimize(level.nav->Build());
}

struct QueryPairs {
  std::vector<Vector3> from, to;
  explicit QueryPairs(NavigationSystem& nav) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-kHalfSize + 1, kHalfSize - 1);
    while (from.size() < 256) {
      Vector3 a, b;
      // On the floor, not on top of a box.
      if (nav.SamplePosition({across(rng), 0, across(rng)}, 0.3f, a) &&
          nav.SamplePosition({across(rng), 0, across(rng)}, 0.3f, b)) {
        from.push_back(a);
        to.push_back(b);
      }
    }
  }
};

void BM_PathQuery(benchmark::State& state) {
  Level level;
  level.nav->Build();
  QueryPairs pairs(*level.nav);
  std::vector<Vector3> corners;
  corners.reserve(256);
  size_t i = 0, complete = 0, queries = 0;
  for (auto _ : state) {
    complete += level.nav->CalculatePath(pairs.from[i], pairs.to[i], corners);
    benchmark::DoNotOptimize(corners.data());
    i = (i + 1) % pairs.from.size();
    ++queries;
  }
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(queries);
}

// The baseline: finding the mesh under both end points, the first step of
// every path query.
void BM_EndPointProjection(benchmark::State& state) {
  Level level;
  level.nav->Build();
  QueryPairs pairs(*level.nav);
  size_t i = 0;
  Vector3 a, b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.nav->SamplePosition(pairs.from[i], 2, a));
    benchmark::DoNotOptimize(level.nav->SamplePosition(pairs.to[i], 2, b));
    i = (i + 1) % pairs.from.size();
  }
}

}  // namespace
}  // namespace reach

BENCHMARK(reach::BM_NavMeshBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(reach::BM_NavMeshBuildCached)->Unit(benchmark::kMillisecond);
BENCHMARK(reach::BM_PathQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(reach::BM_EndPointProjection)->Unit(benchmark::kMicrosecond);

// Prints the ratios after the runs, from the times just measured.
int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  const reach::bench::RatioReport report(&argc, argv);
  auto ratio = [&](const char* a, const char* b) { return report.Ratio(a, b); };
  std::printf("ratio build/cached_build          = %.1f (target >= 10)\n",
              ratio("reach::BM_NavMeshBuild", "reach::BM_NavMeshBuildCached"));
  std::printf("ratio path_query/end_point_lookup = %.1f\n",
              ratio("reach::BM_PathQuery", "reach::BM_EndPointProjection"));
  return 0;
}
