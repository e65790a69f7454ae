// Static colliders are left out of Bullet's per-step walks over every
// collision object (bounds, kinematic state, islands). The simulation must
// come out bit for bit as it did with Bullet's own walks, also when static
// colliders are removed (Bullet moves its last object into the hole), added
// or moved by code in play.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace reach {
namespace {

using testing::PhysicsTest;

// Pushes the pile with a kinematic paddle and walks the controller into it.
struct Stirrer : Component {
  Transform* paddle = nullptr;
  CharacterController* walker = nullptr;
  int step = 0;
  void FixedUpdate() override {
    ++step;
    const float a = static_cast<float>(step) * 0.03f;
    paddle->SetPosition({4 * std::cos(a), 0.6f, 4 * std::sin(a)});
    walker->Move({-0.04f, -0.1f, 0.01f});
  }
};

class StaticWalkTest : public PhysicsTest {
 protected:
  // FNV-1a over the bits of every body's pose and the controller's position.
  uint64_t PoseHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
      h ^= std::bit_cast<uint32_t>(f);
      h *= 1099511628211ull;
    };
    for (const GameObject* go : bodies_) {
      const Vector3 p = go->transform().position();
      const Quaternion q = go->transform().rotation();
      for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
    }
    return h;
  }

  std::vector<GameObject*> bodies_;
};

TEST_F(StaticWalkTest, APileAmongStaticCollidersThatComeGoAndMovePlaysOutAsBefore) {
  // The floor in tiles, walls and pillars: static colliders in between the
  // bodies in Bullet's array.
  std::vector<GameObject*> statics;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      statics.push_back(Box("tile", {-7.5f + 5 * i, -0.5f, -7.5f + 5 * j}, {5, 1, 5}));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      GameObject* crate = Box("crate", {-1.5f + 1.05f * j, 0.5f + 1.01f * i, 0.2f * i});
      Body(crate);
      bodies_.push_back(crate);
      statics.push_back(Box("pillar", {-9.0f + 1.5f * j, 1, 9.0f - 6.0f * i}, {0.5f, 2, 0.5f}));
    }
  for (int i = 0; i < 4; ++i) {
    GameObject* ball = Sphere("ball", {0.3f * i - 0.5f, 4.0f + i, 0.1f * i}, 0.4f);
    Body(ball);
    bodies_.push_back(ball);
  }
  GameObject* paddle = Box("paddle", {4, 0.6f, 0}, {0.4f, 1, 3});
  Body(paddle, true);
  GameObject* walker = MakeAt("walker", {6, 1.2f, 1});
  auto* controller = walker->AddComponent<CharacterController>();
  bodies_.push_back(walker);
  auto* stirrer = Make("stirrer")->AddComponent<Stirrer>();
  stirrer->paddle = &paddle->transform();
  stirrer->walker = controller;

  StepFixed(80);
  world().Destroy(statics[5]);  // a tile under the pile: the array's order changes
  world().Destroy(statics[17]);
  StepFixed(40);
  statics.push_back(Box("new wall", {2, 1, -3}, {6, 2, 0.5f}));
  StepFixed(40);
  statics[20]->transform().SetPosition({-1, 1, 3});  // moved by code: kinematic from now on
  statics[3]->GetComponent<BoxCollider>()->SetEnabled(false);
  StepFixed(40);
  statics[3]->GetComponent<BoxCollider>()->SetEnabled(true);
  StepFixed(200);  // long enough for some to sleep

  // Recorded with Bullet's own walks over every collision object.
  EXPECT_EQ(PoseHash(), 0xbc48666434902ce2ull);
}

}  // namespace
}  // namespace reach
