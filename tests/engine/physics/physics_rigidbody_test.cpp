// Rigid bodies: forces in each mode, kinematic switching at run time,
// following and writing transforms.

#include <gtest/gtest.h>

#include "engine/core/registry.h"

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ForceAlongTheBodysRightAxisMovesItThatWay) {
  struct ModeCase {
    ForceMode mode;
    float expected_speed;  // after one step, for 10 units on a 2 kg body
  };
  const ModeCase cases[] = {
      {ForceMode::Force, 10.0f / 2 * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    GameObject* go = Box("piece", {10.0f * i, 5, 0});
    go->transform().SetEulerAngles({0, 90, 0});  // right is now (0, 0, -1)
    Rigidbody* rb = Body(go);
    rb->SetMass(2);
    rb->SetUseGravity(false);
    bodies.push_back(rb);
  }
  StepFixed();
  for (int i = 0; i < 4; ++i)
    bodies[i]->AddForce(bodies[i]->transform().right() * 10.0f, cases[i].mode);
  StepFixed();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].mode));
    const Vector3 right = bodies[i]->transform().right();
    EXPECT_NEAR(right.z, -1, 1e-4f);
    EXPECT_NEAR(glm::dot(bodies[i]->velocity(), right), cases[i].expected_speed, 1e-3f);
    EXPECT_NEAR(glm::length(bodies[i]->velocity() - right * cases[i].expected_speed), 0, 1e-3f);
  }
  // Forces last one step; the bodies coast on along their right axis.
  const Vector3 start = bodies[2]->transform().position();
  StepFixed(10);
  const Vector3 moved = bodies[2]->transform().position() - start;
  EXPECT_NEAR(moved.z, -5.0f * 10 * kStep, 1e-2f);
  EXPECT_NEAR(moved.x, 0, 1e-3f);
  EXPECT_NEAR(moved.y, 0, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyMadeDynamicAtRunTimeFallsAndTakesItsImpulse) {
  GameObject* shard = Box("shard", {0, 10, 0}, {0.3f, 0.3f, 0.01f});
  Rigidbody* rb = Body(shard, /*kinematic=*/true);
  StepFixed(10);
  EXPECT_EQ(shard->transform().position(), (Vector3{0, 10, 0}));

  // As a pane breaks: dynamic, and pushed along its right axis, in one frame.
  rb->SetKinematic(false);
  rb->AddForce(shard->transform().right() * 0.5f, ForceMode::Impulse);
  StepFixed();
  EXPECT_GT(rb->velocity().x, 0.5f / rb->mass() - 0.01f);
  EXPECT_LT(rb->velocity().y, 0);
  StepFixed(20);
  EXPECT_LT(shard->transform().position().y, 9.5f);
  EXPECT_GT(shard->transform().position().x, 0.1f);
}

TEST_F(RigidbodyTest, ABodyWithSeveralCollidersMovesAsOne) {
  // The trigger comes first; the body's mass sits on the box.
  GameObject* go = MakeAt("probe", {0, 5, 0});
  auto* sensor = go->AddComponent<SphereCollider>();
  sensor->SetTrigger(true);
  sensor->SetRadius(0.8f);  // reaches past the box
  AddBox(go);
  Rigidbody* rb = Body(go);
  rb->SetUseGravity(false);
  StepFixed();
  rb->AddForce({4, 0, 0}, ForceMode::VelocityChange);
  StepFixed(10);
  EXPECT_NEAR(rb->velocity().x, 4, 1e-3f);
  EXPECT_NEAR(go->transform().position().x, 4 * 10 * kStep, 1e-3f);
  // Its trigger follows the object.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({go->transform().position().x, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider.get(), sensor);
}

TEST_F(RigidbodyTest, ContentFieldsSetTheBodyUp) {
  GameObject* go = Box("crate", {0, 5, 0});
  Component* rb = go->AddComponent(*Registry::Instance().Find("Rigidbody"));
  ASSERT_NE(rb, nullptr);
  const TypeInfo& type = *rb->type_info();
  *static_cast<bool*>(type.FindField("isKinematic")->AddressIn(*rb)) = true;
  StepFixed(10);
  EXPECT_EQ(go->transform().position().y, 5);
  *static_cast<bool*>(type.FindField("isKinematic")->AddressIn(*rb)) = false;
  *static_cast<bool*>(type.FindField("useGravity")->AddressIn(*rb)) = false;
  StepFixed(10);
  EXPECT_EQ(go->transform().position().y, 5);
  *static_cast<bool*>(type.FindField("useGravity")->AddressIn(*rb)) = true;
  StepFixed(10);
  EXPECT_LT(go->transform().position().y, 5);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowCodeAndDynamicOnesCanBeTeleported) {
  GameObject* platform = Box("platform", {0, 0, 0}, {2, 0.2f, 2});
  Body(platform, true);
  GameObject* ball = Sphere("ball", {10, 5, 0});
  Rigidbody* ball_rb = Body(ball);
  StepFixed(5);

  // Child of a moved parent: the world pose counts.
  GameObject* rig = MakeAt("rig", {0, 3, 0});
  platform->transform().SetParent(&rig->transform());
  rig->transform().SetPosition({0, 4, 0});
  StepFixed();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "platform");
  EXPECT_NEAR(hit.point.y, 1.1f, 1e-4f);  // kept its place under the rig, which rose by 1

  const float falling = ball_rb->velocity().y;
  ball->transform().SetPosition({20, 5, 0});
  StepFixed();
  EXPECT_NEAR(ball->transform().position().x, 20, 1e-4f);
  EXPECT_LT(ball_rb->velocity().y, falling);  // keeps its speed and goes on falling
  EXPECT_LT(ball->transform().position().y, 5);
}

}  // namespace
}  // namespace reach::testing
