// What a level's static colliders cost each fixed step when nothing touches
// them: the step of a few moving things (a walking character controller,
// kinematic bodies moved by code, dynamic bodies kept awake) among 10,000
// static boxes, against the same step with the boxes left out. The boxes
// stand apart from the movers, so both worlds have the same contacts and the
// ratio is what the static colliders add by being there.
//
// Goal (paired, interleaved): the step among 10,000 static colliders
// <= 1.5 x the step without them. What is left is the broadphase's deeper
// tree under the movers' sweeps and contacts (logarithmic in the boxes); a
// walk over every box each step costs 12 x (the step of Bullet's own world).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {
namespace {

constexpr int kStatics = 10'000;
constexpr int kKinematics = 8;
constexpr int kDynamics = 8;
constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 150;  // past the broadphase's settling of new static boxes
constexpr double kTarget = 1.5;

Vector3 OnCircle(float radius, float angle) {
  return {radius * std::cos(angle), 0, radius * std::sin(angle)};
}

// Walks a circle of 6 m, held to the floor.
struct CircleWalker : Component {
  int step = 0;
  float fall = 0;
  void FixedUpdate() override {
    auto* cc = GetComponent<CharacterController>();
    const Vector3 to =
        OnCircle(6, static_cast<float>(++step) * kStep * 0.5f) - transform().position();
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
    cc->Move(Vector3{to.x, fall * kStep, to.z});
  }
};

// Moves the kinematic bodies round their circle and nudges one dynamic body
// a step, so none sleeps.
struct Mover : Component {
  std::vector<Transform*> kinematics;
  std::vector<Rigidbody*> dynamics;
  int step = 0;
  void FixedUpdate() override {
    ++step;
    for (size_t i = 0; i < kinematics.size(); ++i) {
      const float a = static_cast<float>(step) * kStep + static_cast<float>(i);
      kinematics[i]->SetPosition(OnCircle(3, a) + Vector3{0, 0.5f, 0});
    }
    dynamics[static_cast<size_t>(step) % dynamics.size()]->AddForce({0, 2, 0},
                                                                    ForceMode::VelocityChange);
  }
};

void BuildMovers(World& world) {
  GameObject* floor = world.CreateGameObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
  auto* mover = world.CreateGameObject("mover")->AddComponent<Mover>();
  for (int i = 0; i < kKinematics; ++i) {
    GameObject* go = world.CreateGameObject("kinematic");
    go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    go->AddComponent<Rigidbody>()->SetKinematic(true);
    mover->kinematics.push_back(&go->transform());
  }
  for (int i = 0; i < kDynamics; ++i) {
    GameObject* go = world.CreateGameObject("dynamic");
    go->transform().SetPosition(OnCircle(10, static_cast<float>(i)) + Vector3{0, 1, 0});
    go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    mover->dynamics.push_back(go->AddComponent<Rigidbody>());
  }
  GameObject* player = world.CreateGameObject("player");
  player->transform().SetPosition(OnCircle(6, 0) + Vector3{0, 1.1f, 0});
  player->AddComponent<CharacterController>();
  player->AddComponent<CircleWalker>();
}

// A grid of boxes 3 m apart, from 30 m out: none touches another or a mover.
void BuildStatics(World& world) {
  const int side = static_cast<int>(std::sqrt(static_cast<double>(kStatics))) + 1;
  for (int i = 0; i < kStatics; ++i) {
    GameObject* go = world.CreateGameObject("wall");
    go->transform().SetPosition(
        {30.0f + static_cast<float>(i % side) * 3, 0.5f, static_cast<float>(i / side) * 3});
    go->AddComponent<BoxCollider>();
  }
}

void Run(benchmark::State& state, bool statics) {
  World world;
  world.SetFixedDeltaTime(kStep);
  BuildMovers(world);
  if (statics) BuildStatics(world);
  for (int i = 0; i < kWarmUpSteps; ++i) world.Step(kStep);
  for (auto _ : state) world.Step(kStep);  // one fixed step each
}

void BM_StepAmongStatics(benchmark::State& state) { Run(state, true); }
void BM_StepWithoutStatics(benchmark::State& state) { Run(state, false); }

}  // namespace
}  // namespace reach

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  reach::bench::RegisterPairs("reach::BM_StepAmongStatics", reach::BM_StepAmongStatics,
                              "reach::BM_StepWithoutStatics", reach::BM_StepWithoutStatics);
  const reach::bench::RatioReport report(&argc, argv);
  const std::string tag = "/pair:0";
  std::printf("fixed step: %.1f us among %d static colliders, %.1f us without them\n",
              report.Time("reach::BM_StepAmongStatics" + tag) / 1e3, reach::kStatics,
              report.Time("reach::BM_StepWithoutStatics" + tag) / 1e3);
  report.PrintGoal("goal step_10k_statics/no_statics", "reach::BM_StepAmongStatics",
                   "reach::BM_StepWithoutStatics", reach::kTarget);
  return 0;
}
