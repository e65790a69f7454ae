// Renderers' materials: a renderer's own material instance against the
// shared material asset.

#include "engine/render/render_components.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

using RenderComponentsTest = WorldTest;

TEST_F(RenderComponentsTest, MaterialInstanceLeavesTheSharedMaterialsOtherUsersAlone) {
  Material shared;
  shared.SetColor({1, 0, 0, 1});
  shared.SetName("ButtonRed");
  auto* pressed = Make("Pressed")->AddComponent<MeshRenderer>();
  auto* other = Make("Other")->AddComponent<MeshRenderer>();
  pressed->SetSharedMaterial(&shared);
  other->SetSharedMaterial(&shared);

  EXPECT_FALSE(pressed->hasOwnMaterial());
  Material& own = pressed->material();
  EXPECT_EQ(own.color(), shared.color());  // starts as a copy
  own.SetColor({0, 1, 0, 1});

  EXPECT_EQ(pressed->drawnColor(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(other->drawnColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(shared.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(&pressed->material(), &own);  // made once, then kept
  EXPECT_EQ(pressed->sharedMaterial().get(), &shared);

  // Later changes to the shared material reach only the renderers still sharing it.
  shared.SetColor({0, 0, 1, 1});
  EXPECT_EQ(other->drawnColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(pressed->drawnColor(), (Color{0, 1, 0, 1}));

  // Assigning a shared material again drops the renderer's own copy.
  pressed->SetSharedMaterial(&shared);
  EXPECT_FALSE(pressed->hasOwnMaterial());
  EXPECT_EQ(pressed->drawnColor(), (Color{0, 0, 1, 1}));

  // Without any material the instance is a white default.
  auto* bare = Make("Bare")->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->drawnMaterial(), nullptr);
  EXPECT_EQ(bare->material().color(), (Color{1, 1, 1, 1}));
}

TEST_F(RenderComponentsTest, MainCameraIsTheEnabledTaggedOne) {
  GameObject* preview = Make("Preview");
  preview->SetTag("MainCamera");
  auto* preview_cam = preview->AddComponent<Camera>();
  RenderTexture texture;
  preview_cam->SetTargetTexture(&texture);
  preview_cam->SetEnabled(false);
  GameObject* eye = Make("Eye");
  eye->SetTag("MainCamera");
  auto* eye_cam = eye->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), eye_cam);
  eye->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace reach
