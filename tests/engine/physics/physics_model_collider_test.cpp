// Mesh colliders made from a model's triangles: the exact shape of the
// market stall, not its bounding box.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/model.h"

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

namespace fs = std::filesystem;

// tests/engine/physics/ -> the repository's content/.
const fs::path kStall = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                        "content" / "assets" / "models" / "stall.glb";

class ModelColliderTest : public PhysicsTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(stall->Load(kStall, error)) << error;
  }
  MeshCollider* AddStall(const Vector3& at, float scale = 1, std::string node = {}) {
    GameObject* go = MakeAt("Stall", at);
    go->transform().SetLocalScale(Vector3{scale});
    auto* collider = go->AddComponent<MeshCollider>();
    collider->SetModel(stall.get(), std::move(node));
    return collider;
  }
  std::unique_ptr<Model> stall = std::make_unique<Model>();
};

// The counter is a board over a front panel, open behind: a ray from the
// back under the board meets the panel's inner face, 0.9 m further in than
// a box round the stall would stop it.
TEST_F(ModelColliderTest, CollidesWithTheModelsOwnTriangles) {
  struct Case {
    const char* name;
    float scale;
    std::string node;
    Vector3 from, direction;
    float expect_y, expect_z;  // of the hit point, in the stall's lane
  };
  const Case cases[] = {
      {"counter top", 1, "", {0.2f, 1.5f, -0.3f}, {0, -1, 0}, 0.94f, -0.3f},
      {"panel from behind", 1, "", {0, 0.5f, 2}, {0, 0, -1}, 0.5f, -0.425f},
      {"scaled with its object", 2, "", {0.4f, 3, -0.6f}, {0, -1, 0}, 1.88f, -0.6f},
      {"one node in the object's space", 1, "Stall", {0, 0.5f, 2}, {0, 0, -1}, 0.5f, -0.425f},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Vector3 lane{10.0f * static_cast<float>(i), 0, 0};
    AddStall(lane, cases[i].scale, cases[i].node);
  }
  StepFixed();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const Vector3 lane{10.0f * static_cast<float>(i), 0, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(lane + c.from, c.direction, 10, hit));
    EXPECT_NEAR(hit.point.y, c.expect_y, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.expect_z, 1e-3f);
  }
}

// A node the model lacks gives nothing to collide with, not the whole model.
TEST_F(ModelColliderTest, AMissingNodeCollidesWithNothing) {
  AddStall({0, 0, 0}, 1, "NoSuchNode");
  StepFixed();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0.2f, 1.5f, -0.3f}, {0, -1, 0}, 10, hit));
}

}  // namespace
}  // namespace reach::testing
