// Physics costs against baselines measured in the same run:
//
//   ray casts: 1,000 rays through a level of 2,000 static colliders, against
//     the same rays in a bare Bullet world (PhysicsBaseline) and against a
//     brute-force loop over the colliders' boxes;
//   one fixed step of a level-sized world (2,000 static colliders, 100
//     dynamic bodies, 50 triggers, one walking character controller), with
//     the bodies kept awake and with them at rest, against the same bodies
//     stepped in a bare Bullet world. Aim: <= 200 us per step on the
//     reference machine.
//
// The ratio lines printed at the end carry the verdict.

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include "all_types.h"
#include "bench_ratio.h"
#include "physics_baseline.h"

namespace reach {
namespace {

constexpr int kStatics = 2000;
constexpr int kDynamics = 100;
constexpr int kTriggers = 50;
constexpr int kRays = 1000;
constexpr float kRayLength = 30;
constexpr float kStep = 0.02f;
constexpr Vector3 kNudge{0.5f, 1, 0};
constexpr int kWarmUpSteps = 200;  // long enough for bodies left alone to fall asleep

struct LevelBox {
  Vector3 center;
  Vector3 half;
};

// The ring the character walks (see WalkTarget) is kept clear of crates and
// bodies, so the bare world's capsule, which doesn't slide, meets what the
// controller meets: the floor.
bool OnTheWalk(const Vector3& p) {
  const float from_middle = glm::length(Vector3{p.x, 0, p.z});
  return from_middle > 5 && from_middle < 11;
}

// A 100 m x 100 m level: 400 floor tiles, then walls, crates and pillars.
std::vector<LevelBox> LevelBoxes() {
  std::vector<LevelBox> boxes;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      boxes.push_back({{-47.5f + 5 * i, -0.5f, -47.5f + 5 * j}, {2.5f, 0.5f, 2.5f}});
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> place(-48, 48), width(0.15f, 1.5f), height(0.25f, 2);
  while (static_cast<int>(boxes.size()) < kStatics) {
    const Vector3 half{width(rng), height(rng), width(rng)};
    const Vector3 center{place(rng), half.y, place(rng)};
    if (!OnTheWalk(center)) boxes.push_back({center, half});
  }
  return boxes;
}

struct Ray {
  Vector3 origin;
  Vector3 dir;
};

std::vector<Ray> Rays() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-45, 45), angle(0, 6.2831853f), tilt(-0.2f, 0.1f);
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    const float a = angle(rng);
    rays.push_back({{place(rng), 1.5f, place(rng)},
                    glm::normalize(Vector3{std::cos(a), tilt(rng), std::sin(a)})});
  }
  return rays;
}

struct Placement {
  Vector3 center;
  bool sphere;
};

std::vector<Placement> DynamicPlacements() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-40, 40), up(3, 6);
  std::vector<Placement> out;
  while (static_cast<int>(out.size()) < kDynamics) {
    const Vector3 p{place(rng), up(rng), place(rng)};
    if (!OnTheWalk(p)) out.push_back({p, out.size() % 2 == 0});
  }
  return out;
}

std::vector<Vector3> TriggerPlacements() {
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> place(-45, 45);
  std::vector<Vector3> out;
  for (int i = 0; i < kTriggers; ++i) out.push_back({place(rng), 1, place(rng)});
  return out;
}

// Where the character walks: a circle of 8 m, once every 12 s.
Vector3 WalkTarget(int step) {
  const float a = step * kStep * 0.5f;
  return {8 * std::cos(a), 0, 8 * std::sin(a)};
}

void BuildStatics(World& world) {
  for (const LevelBox& b : LevelBoxes()) {
    GameObject* go = world.CreateGameObject("static");
    go->transform().SetPosition(b.center);
    go->AddComponent<BoxCollider>()->SetSize(b.half * 2.0f);
  }
}

// Walks the controller around the circle, held to the ground.
struct Walker : Component {
  int step = 0;
  float fall = 0;
  void FixedUpdate() override {
    auto* cc = GetComponent<CharacterController>();
    const Vector3 to = WalkTarget(++step) - transform().position();
    const Vector3 across = Vector3{to.x, 0, to.z};
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
    cc->Move(across + Vector3{0, fall * kStep, 0});
  }
};

// Nudges bodies round robin. Two a step nudge every body each second, so
// none falls asleep and the simulation has all of them to step; with none,
// the bodies come to rest and sleep, as most bodies of a level do.
struct Stirrer : Component {
  std::vector<Rigidbody*> bodies;
  size_t next = 0;
  int per_step = 0;
  void FixedUpdate() override {
    for (int i = 0; i < per_step; ++i) {
      bodies[next]->AddForce(kNudge, ForceMode::VelocityChange);
      next = (next + 1) % bodies.size();
    }
  }
};

void BM_RaycastEngine(benchmark::State& state) {
  World world;
  BuildStatics(world);
  const std::vector<Ray> rays = Rays();
  world.Step(kStep);
  int hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.dir, kRayLength, hit);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits_per_1000"] = static_cast<double>(hits) / state.iterations();
}

void BM_RaycastRawBullet(benchmark::State& state) {
  PhysicsBaseline bullet;
  for (const LevelBox& b : LevelBoxes())
    bullet.AddBox(b.center, b.half, PhysicsBaseline::Kind::Static);
  bullet.Step(kStep);
  const std::vector<Ray> rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) hits += bullet.Raycast(r.origin, r.dir, kRayLength);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits_per_1000"] = static_cast<double>(hits) / state.iterations();
}

// Every box tested against every ray (slab test), the nearest kept.
void BM_RaycastBruteForce(benchmark::State& state) {
  const std::vector<LevelBox> boxes = LevelBoxes();
  const std::vector<Ray> rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) {
      float best = kRayLength;
      bool found = false;
      const Vector3 inv = 1.0f / r.dir;
      for (const LevelBox& b : boxes) {
        const Vector3 t0 = (b.center - b.half - r.origin) * inv;
        const Vector3 t1 = (b.center + b.half - r.origin) * inv;
        const Vector3 lo = glm::min(t0, t1), hi = glm::max(t0, t1);
        const float enter = std::max({lo.x, lo.y, lo.z});
        const float exit = std::min({hi.x, hi.y, hi.z});
        if (enter <= exit && enter >= 0 && enter <= best) {
          best = enter;
          found = true;
        }
      }
      hits += found;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits_per_1000"] = static_cast<double>(hits) / state.iterations();
}

// state.range(0): bodies nudged per step (see Stirrer).
void BM_StepEngine(benchmark::State& state) {
  World world;
  world.SetFixedDeltaTime(kStep);
  BuildStatics(world);
  auto* stirrer = world.CreateGameObject("stirrer")->AddComponent<Stirrer>();
  stirrer->per_step = static_cast<int>(state.range(0));
  for (const Placement& p : DynamicPlacements()) {
    GameObject* go = world.CreateGameObject("body");
    go->transform().SetPosition(p.center);
    if (p.sphere) {
      go->AddComponent<SphereCollider>()->SetRadius(0.3f);
    } else {
      go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    }
    stirrer->bodies.push_back(go->AddComponent<Rigidbody>());
  }
  for (const Vector3& p : TriggerPlacements()) {
    GameObject* go = world.CreateGameObject("trigger");
    go->transform().SetPosition(p);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
  }
  GameObject* player = world.CreateGameObject("player");
  player->transform().SetPosition(WalkTarget(0) + Vector3{0, 1.1f, 0});
  player->AddComponent<CharacterController>();
  player->AddComponent<Walker>();
  for (int i = 0; i < kWarmUpSteps; ++i) world.Step(kStep);  // settle, fill pools
  for (auto _ : state) world.Step(kStep);
}

void BM_StepRawBullet(benchmark::State& state) {
  PhysicsBaseline bullet;
  for (const LevelBox& b : LevelBoxes())
    bullet.AddBox(b.center, b.half, PhysicsBaseline::Kind::Static);
  std::vector<int> bodies;
  for (const Placement& p : DynamicPlacements()) {
    bodies.push_back(
        p.sphere ? bullet.AddSphere(p.center, 0.3f, PhysicsBaseline::Kind::Dynamic)
                 : bullet.AddBox(p.center, {0.3f, 0.3f, 0.3f}, PhysicsBaseline::Kind::Dynamic));
  }
  for (const Vector3& p : TriggerPlacements())
    bullet.AddBox(p, {1, 1, 1}, PhysicsBaseline::Kind::Trigger);
  Vector3 player = WalkTarget(0) + Vector3{0, 1.1f, 0};
  const int capsule = bullet.AddCapsule(player, 0.5f, 2);
  size_t next = 0;
  int step = 0;
  auto one_step = [&] {
    for (int i = 0; i < state.range(0); ++i) {
      bullet.ApplyImpulse(bodies[next], kNudge);  // unit mass: the same change of velocity
      next = (next + 1) % bodies.size();
    }
    // The controller's least work in a Move: up, across and down sweeps.
    const Vector3 target = WalkTarget(++step) + Vector3{0, 1.1f, 0};
    bullet.SweepCapsule(capsule, player, player + Vector3{0, 0.3f, 0});
    bullet.SweepCapsule(capsule, player + Vector3{0, 0.3f, 0}, target + Vector3{0, 0.3f, 0});
    bullet.SweepCapsule(capsule, target + Vector3{0, 0.3f, 0}, target - Vector3{0, 0.02f, 0});
    player = target;
    bullet.MoveKinematic(capsule, player);
    bullet.Step(kStep);
  };
  for (int i = 0; i < kWarmUpSteps; ++i) one_step();
  for (auto _ : state) one_step();
}

}  // namespace
}  // namespace reach

BENCHMARK(reach::BM_RaycastEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(reach::BM_RaycastRawBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(reach::BM_RaycastBruteForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(reach::BM_StepEngine)->ArgName("nudged")->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(reach::BM_StepRawBullet)
    ->ArgName("nudged")
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

// Prints the ratios after the runs, from the times just measured.
int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  const reach::bench::RatioReport report(&argc, argv);
  auto ns = [&](const std::string& name) { return report.Time("reach::" + name); };
  auto ratio = [&](const std::string& a, const std::string& b) {
    return report.Ratio("reach::" + a, "reach::" + b);
  };
  std::printf("ray cast, engine: %.2f us per cast\n", ns("BM_RaycastEngine") / 1e3 / reach::kRays);
  std::printf("ratio raycast engine/raw_bullet  = %.2f (target <= 1.5)\n",
              ratio("BM_RaycastEngine", "BM_RaycastRawBullet"));
  std::printf("ratio raycast engine/brute_force = %.2f (target <= 0.5)\n",
              ratio("BM_RaycastEngine", "BM_RaycastBruteForce"));
  // Awake, Bullet's own work dominates and the engine should add little; at
  // rest Bullet has almost nothing to do and the engine's per-step check of
  // 2,000 colliders for moves is most of the step.
  struct StepCase {
    const char* arg;
    double max_ratio;
  };
  for (const StepCase& c : {StepCase{"nudged:2", 1.3}, StepCase{"nudged:0", 3.0}}) {
    const std::string engine = std::string("BM_StepEngine/") + c.arg;
    const std::string bullet = std::string("BM_StepRawBullet/") + c.arg;
    std::printf("fixed step (%s), engine: %.1f us per step (target <= 200)\n", c.arg,
                ns(engine) / 1e3);
    std::printf("ratio step (%s) engine/raw_bullet = %.2f (target <= %.1f)\n", c.arg,
                ratio(engine, bullet), c.max_ratio);
  }
  return 0;
}
