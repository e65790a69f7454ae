// UI tweens: canvas group alpha, graphic colour and UI rectangle moves.

#include <gtest/gtest.h>

#include "engine/ui/ui.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Plays tweens on objects under one canvas, stepping the world by a known time and comparing the
// target with the value worked out for that moment. The constructor builds the canvas before any
// test body runs, and MakeUI hangs each target on it. The numbers rest on steps of 1/60 s and on
// linear progress.
class UITweenTest : public WorldTest {
 protected:
  UITweenTest() {
    canvas_ = Make("Canvas");
    canvas_->AddComponent<Canvas>();
    canvas_->AddComponent<RectTransform>();
  }
  GameObject* MakeUI(const char* name) {
    GameObject* go = Make(name, &canvas_->transform());
    go->AddComponent<RectTransform>();
    return go;
  }
  GameObject* canvas_;
};

TEST_F(UITweenTest, AlphaRunsFromTheCurrentValueAndCompletes) {
  auto* group = MakeUI("Panel")->AddComponent<CanvasGroup>();
  group->SetAlpha(0.2f);
  bool completed = false;
  UITween::Alpha(*group, 1, 0.5f).OnComplete([&] { completed = true; });
  group->SetAlpha(0.4f);  // the start is read at the first update, not at creation
  Step(15);               // 0.25 s
  // Halfway from 0.4 to 1 is 0.7; a start taken at creation would give 0.2 + 0.8 * 0.5 = 0.6.
  EXPECT_NEAR(group->alpha(), 0.7f, 1e-4f);
  EXPECT_FALSE(completed);
  Step(15);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_TRUE(completed);
}

TEST_F(UITweenTest, ColourTweensAllFourChannels) {
  auto* image = MakeUI("Image")->AddComponent<Image>();
  image->SetColor({1, 1, 1, 0});
  UITween::Color(*image, {0, 0.5f, 1, 1}, 1);
  StepSeconds(0.5);
  const Color c = image->color();
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  // Green runs from 1 to 0.5, so its halfway value is 0.75.
  EXPECT_NEAR(c.g, 0.75f, 1e-3f);
  EXPECT_NEAR(c.b, 1, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(UITweenTest, MoveSlidesTheAnchoredPositionAndTheTransformFollows) {
  auto* rt = MakeUI("Panel")->GetComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {0, 1});  // hangs on the top-left corner
  rt->SetAnchoredPosition({200, -100});
  UITween::Move(*rt, {0, -100, 5}, 0.5f);
  Step(15);
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rt->transform().position().x, 100, 1e-3f);  // screen pixels at 1920 x 1080
  EXPECT_NEAR(rt->transform().localPosition().z, 2.5f, 1e-3f);
  Step(15);
  EXPECT_EQ(rt->anchoredPosition3D(), Vector3(0, -100, 5));
  // The anchor is the top edge, so y = 1080 - 100 = 980.
  EXPECT_NEAR(rt->transform().position().y, 980, 1e-3f);
}

TEST_F(UITweenTest, TweenEndsQuietlyWhenItsTargetIsDestroyed) {
  GameObject* panel = MakeUI("Panel");
  auto* group = panel->AddComponent<CanvasGroup>();
  bool completed = false;
  UITween::Alpha(*group, 0, 1).OnComplete([&] { completed = true; });
  Step(10);
  world().Destroy(panel);
  // Runs past the tween's one second, when the callback would have fired had the target lived.
  StepSeconds(1.5);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace reach
