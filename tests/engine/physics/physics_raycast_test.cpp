// Ray casts: the distance boundary, layer masks, triggers, the hit's
// description, and the debug-line record.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/render/render_components.h"

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

using RaycastTest = PhysicsTest;

// A target whose nearest surface lies at `distance` along +z from the lane's
// origin (x = lane, y = 0, z = 0).
struct TargetCase {
  const char* name;
  // The object arrives already placed in its lane, so a builder adds to its position instead of
  // replacing it. The distance is to the surface, so a solid shape's centre goes further back by
  // its half depth.
  std::function<void(PhysicsTest&, GameObject*, float distance)> build;
};

TEST_F(RaycastTest, FindsSurfaceAtExactlyMaxDistanceButNotBeyond) {
  auto mesh = std::make_unique<Mesh>();
  // A flat square at z = 0, so its builder adds no half depth. Its winding faces +z, along the
  // ray, yet the shared check below expects a normal of -1: the mesh is hit from behind and the
  // normal turned to the ray.
  mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  const std::vector<TargetCase> cases = {
      {"box",
       [](PhysicsTest& t, GameObject* go, float d) {
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 0.5f});
         t.AddBox(go);
       }},
      {"scaled box",
       [](PhysicsTest& t, GameObject* go, float d) {
         // The box is 0.5 deep and scaled by 4, so 2 deep in the world, and its centre lies 1
         // behind the surface.
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 1});
         go->transform().SetLocalScale({1, 1, 4});
         t.AddBox(go, {1, 1, 0.5f});
       }},
      {"sphere",
       [](PhysicsTest&, GameObject* go, float d) {
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 0.5f});
         go->AddComponent<SphereCollider>();
       }},
      {"capsule side",
       [](PhysicsTest&, GameObject* go, float d) {
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 0.5f});
         go->AddComponent<CapsuleCollider>();
       }},
      {"capsule tip",
       [](PhysicsTest&, GameObject* go, float d) {
         // Turned along z, the capsule shows the ray its rounded end, which is 1 from the centre,
         // where its side is 0.5.
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 1});
         go->AddComponent<CapsuleCollider>()->SetDirection(2);
       }},
      {"mesh",
       [&mesh](PhysicsTest&, GameObject* go, float d) {
         // The collider is given a raw pointer, so the mesh is owned by the test body and outlives
         // the casts.
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d});
         go->AddComponent<MeshCollider>()->SetSharedMesh(mesh.get());
       }},
      {"character controller",
       [](PhysicsTest&, GameObject* go, float d) {
         go->transform().SetPosition(go->transform().position() + Vector3{0, 0, d + 0.5f});
         go->AddComponent<CharacterController>();
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const float lane = 10.0f * static_cast<float>(i);
    cases[i].build(*this, MakeAt("at", {lane, 0, 0}), 5.0f);
    // A second copy 0.01 further back in the same lane: the ray must pick the nearer of two nearly
    // touching surfaces.
    cases[i].build(*this, MakeAt("beyond", {lane, 0, 0}), 5.01f);
    cases[i].build(*this, MakeAt("beyond", {lane + 5, 0, 0}), 5.01f);
  }
  StepFixed();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const float lane = 10.0f * static_cast<float>(i);
    RaycastHit hit;
    // The direction need not be unit length.
    ASSERT_TRUE(Physics::Raycast({lane, 0, 0}, {0, 0, 3}, 5.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "at");
    // The direction is 3 long, so a distance counted in multiples of it would read about 1.67
    // here.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({lane + 5, 0, 0}, {0, 0, 1}, 5.0f, hit));
  }
}

TEST_F(RaycastTest, MaskedOutLayerNeitherBlocksNorIsFound) {
  GameObject* blocker = Box("blocker", {0, 0, 2});
  blocker->SetLayer(8);
  GameObject* target = Box("target", {0, 0, 4});
  target->SetLayer(9);
  RaycastHit hit;

  // Clearing bit 8 takes the blocker out of the query, and the ray goes on to the target behind
  // it.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, LayerMask{~(1u << 8)}));
  EXPECT_EQ(hit.collider->gameObject().name(), "target");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, LayerMask{~(1u << 8 | 1u << 9)}));

  // This box is the nearest of the three, so a default mask that included its layer would return
  // it in place of the blocker.
  Box("ignored", {0, 0, 1})->SetLayer(2);  // "Ignore Raycast": skipped by default
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "blocker");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, LayerMask::Everything()));
  EXPECT_EQ(hit.collider->gameObject().name(), "ignored");

  // A layer changed by code counts at once, as an interactable moving
  // itself onto its layer when it starts expects.
  target->SetLayer(8);
  // There is no step or sync after SetLayer. Layer 9 is now empty, so a query still using the old
  // layer would find the target.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, LayerMask::Only(9)));
  // Both boxes are on layer 8 now, and the nearer one wins.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, LayerMask::Only(8)));
  EXPECT_EQ(hit.collider->gameObject().name(), "blocker");
}

TEST_F(RaycastTest, TriggersCountUnlessTheGlobalSettingIsOff) {
  Box("trigger", {0, 0, 2})->GetComponent<BoxCollider>()->SetTrigger(true);
  Box("wall", {0, 0, 4});
  RaycastHit hit;
  EXPECT_TRUE(Physics::queriesHitTriggers());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "trigger");
  // The setting belongs to Physics, not to one ray, so the same cast now passes the trigger at z =
  // 2 and reaches the wall.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "wall");
}

TEST_F(RaycastTest, HitDescribesTheNearestSurface) {
  // A ramp tilted 30 degrees, and a box behind the ray's origin that the
  // ray starts inside of (not a hit).
  GameObject* ramp = Box("ramp", {0, 0, 0}, {4, 0.5f, 4});
  ramp->transform().SetEulerAngles({30, 0, 0});
  // Spans y from 2.5 to 3.5 around the origin at 3. Counted as a hit, it would hide the ramp.
  Box("around origin", {0, 3, 0}, {1, 1, 1});
  // Its top at y = -2.5 is also within reach of the ray, so the ramp has to win by being nearer.
  Box("below", {0, -3, 0}, {10, 1, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ramp");
  const Vector3 up = ramp->transform().up();
  // Two unit vectors have a dot product of 1 when they point the same way, so this checks the tilt
  // without spelling out the ramp's normal.
  EXPECT_NEAR(glm::dot(hit.normal, up), 1.0f, 1e-4f);
  // The point lies on the ramp's top face: 0.25 above its centre along up.
  EXPECT_NEAR(glm::dot(hit.point, up), 0.25f, 1e-4f);
  // The ray falls straight down from y = 3, so its length is the drop: the tilted face is met at y
  // = 0.25 / cos 30, about 0.289, for a distance of about 2.711.
  EXPECT_NEAR(hit.distance, 3 - hit.point.y, 1e-4f);
  EXPECT_EQ(hit.transform(), &ramp->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, SeesNewCollidersAtOnceAndCodeMovesAfterASync) {
  GameObject* box = Box("box", {0, 0, 3});
  RaycastHit hit;
  // No step has run since the box was made, so this cast shows that a new collider needs none.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  box->transform().SetPosition({0, 0, 6});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  // The transform is already at z = 6 but the query still sees the box at 3, with its face at 2.5.
  // Code that moves a collider and casts in the same step must sync first.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

TEST_F(RaycastTest, FieldsSetThroughTheRegistryShapeTheCollider) {
  // Content sets collider fields by name, without the setters.
  GameObject* go = MakeAt("box", {0, 0, 5});
  Component* box = go->AddComponent(*Registry::Instance().Find("BoxCollider"));
  ASSERT_NE(box, nullptr);
  // The type info is needed to find fields by name. The address it gives is untyped, so the cast
  // has to match the field's real type.
  const TypeInfo& type = *box->type_info();
  *static_cast<Vector3*>(type.FindField("size")->AddressIn(*box)) = {1, 1, 4};
  *static_cast<Vector3*>(type.FindField("center")->AddressIn(*box)) = {0, 0, 1};
  // The writes below the setters tell physics nothing by themselves; the step is what takes them
  // up before the cast.
  StepFixed();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  // The centre offset puts the box at z = 6 and its half depth is 2, so the face is at 4. With the
  // size alone taken up it would be at 3.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  *static_cast<bool*>(type.FindField("isTrigger")->AddressIn(*box)) = true;
  Physics::SetQueriesHitTriggers(false);
  StepFixed();
  // With triggers excluded from queries, a miss shows that the changed flag reached the collider.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
}

TEST_F(RaycastTest, RecordsOneDebugLinePerRayForTheFrame) {
  Box("wall", {0, 0, 3});
  Step();
  Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.0f);
  Physics::Raycast({0, 0, 0}, {0, 0, -1}, 5.0f);
  Physics::DrawLine({1, 1, 1}, {2, 2, 2}, Color{0, 0, 1, 1});
  auto lines = Physics::DebugLines();
  // Two rays and one drawn line, kept in the order of the calls, which the indexes below depend
  // on.
  ASSERT_EQ(lines.size(), 3u);
  // The ray is drawn at its full length, green on a hit, red on a miss.
  EXPECT_EQ(lines[0].to, (Vector3{0, 0, 5}));
  EXPECT_EQ(lines[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(lines[1].to, (Vector3{0, 0, -5}));
  EXPECT_EQ(lines[1].color, (Color{1, 0, 0, 1}));
  // The next frame starts with an empty record, so lines have to be drawn again to stay visible.
  Step();
  EXPECT_TRUE(Physics::DebugLines().empty());
}

// Static colliders are checked only when their transform reports a change:
// a move of an ancestor, a second move after the first was taken up, and a
// move between two reads must all reach the collider.
TEST_F(RaycastTest, StaticCollidersFollowMovesOfTheirAncestors) {
  GameObject* top = MakeAt("top", {0, 0, 0});
  GameObject* mid = Make("mid", &top->transform());
  GameObject* box = Make("box", &mid->transform());
  AddBox(box);
  Box("still", {-20, 0, 0});  // a static that never moves, checked never
  // Casts down at the given x and checks the name too, so that another collider there wouldn't
  // pass for the box.
  auto hit_at = [&](float x) {
    RaycastHit hit;
    return Physics::Raycast({x, 5, 0}, {0, -1, 0}, 10, hit) &&
           hit.collider->gameObject().name() == "box";
  };
  StepFixed();
  ASSERT_TRUE(hit_at(0));
  const struct {
    const char* name;
    std::function<void()> move;
    float x;
  } moves[] = {
      {"the grandparent moved",
       [&] {
         top->transform().SetPosition({5, 0, 0});
       },
       5},
      {"moved again a step later",
       [&] {
         top->transform().SetPosition({10, 0, 0});
       },
       10},
      {"the parent moved, read, moved again",
       [&] {
         mid->transform().SetLocalPosition({2, 0, 0});
         (void)box->transform().position();
         // The read just above settles the box at x = 12. If that used up the notice of a change,
         // this second move would be missed; the box must end at 10 + 4 = 14.
         mid->transform().SetLocalPosition({4, 0, 0});
       },
       14},
      {"re-parented under a moved root",
       [&] {
         GameObject* other = MakeAt("other", {30, 0, 0});
         // Passing false keeps the local position, so mid stays 4 from its new parent and the box
         // lands at 30 + 4 = 34 instead of staying at 14.
         mid->transform().SetParent(&other->transform(), false);
       },
       34},
  };
  float last = 0;
  // The moves build on one another, so their order matters: the 14 of the third case includes the
  // 10 left by the second.
  for (const auto& m : moves) {
    m.move();
    StepFixed();
    EXPECT_TRUE(hit_at(m.x)) << m.name;
    // The box must also be gone from its last place. The stops are at least 4 apart, so a box 1
    // wide can't cover two of them.
    EXPECT_FALSE(hit_at(last)) << m.name;
    last = m.x;
  }
}

}  // namespace
}  // namespace reach::testing
