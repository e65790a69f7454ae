// The static geometry that navigation builds on: which colliders count, and
// their triangles in world space, wound outward.

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

using GeometryTest = PhysicsTest;

// Of the six objects built here three are collected. The crate that physics simulates, the trigger
// zone and the character controller are left out, while a kinematic body still counts.
TEST_F(GeometryTest, StaticGeometryTakesNonTriggerCollidersThatAreNotSimulated) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Body(Box("lift", {0, 1, 5}), /*kinematic=*/true);
  Body(Box("crate", {0, 1, 0}));
  Box("zone", {3, 1, 0})->GetComponent<BoxCollider>()->SetTrigger(true);
  MakeAt("player", {-3, 1, 0})->AddComponent<CharacterController>();
  GameObject* door = Box("door", {5, 1, 0});
  // This step takes the door up where it was built, so the SetPosition after it is a move of a
  // known collider and not its first placement.
  StepFixed();
  door->transform().SetPosition({5, 1, 1});  // a static collider code moves
  StepFixed();

  StaticGeometry geometry;
  Physics::CollectStaticGeometry(geometry);
  std::vector<std::string> names;
  std::vector<bool> moving;
  for (const auto& s : geometry.sources) {
    names.push_back(s.collider->gameObject().name());
    moving.push_back(s.kinematic);
    EXPECT_EQ(s.triangle_count, 12);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"floor", "lift", "door"}));
  // The door has no body, yet it is reported as kinematic like the lift, because it moved after a
  // step had taken it up.
  EXPECT_EQ(moving, (std::vector<bool>{false, true, true}));
  // Three sources of 12 triangles with three entries per triangle make 108.
  EXPECT_EQ(geometry.triangles.size(), 3u * 12 * 3);
}

TEST_F(GeometryTest, TrianglesLieOnTheWorldShapeAndFaceOutward) {
  GameObject* box = Box("box", {2, 1, 3}, {2, 1, 4});
  box->transform().SetEulerAngles({0, 30, 0});
  GameObject* ball = Sphere("ball", {-4, 2, 0}, 0.75f);
  GameObject* pill = MakeAt("pill", {0, 2, -5});
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  // Lays the capsule along its local x, which the axis {1, 0, 0} used for capsules below relies
  // on.
  capsule->SetDirection(0);
  for (Collider* c : std::vector<Collider*>{box->GetComponent<BoxCollider>(),
                                            ball->GetComponent<SphereCollider>(), capsule}) {
    SCOPED_TRACE(c->gameObject().name());
    std::vector<Vector3> v;
    std::vector<int> tri;
    c->AppendWorldTriangles(v, tri);
    ASSERT_FALSE(tri.empty());
    const ColliderShape s = c->worldShape();
    for (size_t i = 0; i < tri.size(); i += 3) {
      const Vector3 a = v[tri[i]], b = v[tri[i + 1]], d = v[tri[i + 2]];
      // Left unnormalized, since the outward check needs just the sign of a dot product. The order
      // of the corners decides which way it points.
      const Vector3 n = glm::cross(b - a, d - a);
      // A triangle squeezed to no area has a zero normal, which would fail the strict check below
      // without being wound wrongly.
      if (glm::length(n) < 1e-6f) continue;  // a sphere's seam
      // Outward: from the shape's centre (or its axis) toward the face.
      Vector3 inside = s.position;
      if (s.kind == ColliderShapeKind::Capsule) {
        const Vector3 axis = s.rotation * Vector3{1, 0, 0};
        // The clamp keeps the reference point on the capsule's inner segment, so a face on a
        // rounded end is measured from that end of the segment and not from a point beyond it.
        const float along = glm::clamp(glm::dot((a + b + d) / 3.0f - s.position, axis),
                                       -s.half_height, s.half_height);
        inside = s.position + axis * along;
      }
      EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f - inside), 0) << "triangle " << i / 3;
    }
    // Every vertex is on the surface the ray casts see.
    for (const Vector3& p : v) {
      // Starts 0.01 outside the surface because a ray that begins inside a shape doesn't hit it.
      const Vector3 outside = p + glm::normalize(p - s.position) * 0.01f;
      RaycastHit hit;
      EXPECT_TRUE(Physics::Raycast(outside, s.position - outside, 20, hit));
      EXPECT_LT(hit.distance, 0.05f);
    }
  }
}

}  // namespace
}  // namespace reach::testing
