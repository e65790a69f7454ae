// Pointer hit testing and clicks: canvas groups, activity, draw order, and a
// click being a press and a release on the same button.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Records the frame's Update, to see where clicks fall in the frame.
struct UpdateProbe : Component {
  std::vector<std::string>* events = nullptr;
  void Update() override { events->push_back("update"); }
};

class UIInputTest : public WorldTest {
 protected:
  UISystem& ui() { return *world().GetSystem<UISystem>(); }

  GameObject* MakeCanvas(const char* name = "Canvas", int sorting_order = 0) {
    GameObject* go = Make(name);
    go->AddComponent<Canvas>()->SetSortingOrder(sorting_order);
    go->AddComponent<RectTransform>();
    return go;
  }
  // A rect with an image, centred at `at` (canvas units from the centre).
  GameObject* MakeImage(const char* name, GameObject* parent, Vector2 at = {0, 0},
                        Vector2 size = {200, 100}) {
    GameObject* go = Make(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    go->AddComponent<Image>();
    return go;
  }
  // An image with a button that counts its clicks under the object's name.
  Button* MakeButton(const char* name, GameObject* parent, Vector2 at = {0, 0},
                     Vector2 size = {200, 100}) {
    GameObject* go = MakeImage(name, parent, at, size);
    auto* button = go->AddComponent<Button>();
    std::string key = name;
    clicks_[key] = 0;
    button->onClick().AddListener([this, key] { ++clicks_[key]; });
    return button;
  }
  CanvasGroup* AddGroup(GameObject* go, float alpha, bool blocks, bool interactable) {
    auto* g = go->AddComponent<CanvasGroup>();
    g->SetAlpha(alpha);
    g->SetBlocksRaycasts(blocks);
    g->SetInteractable(interactable);
    return g;
  }

  // Screen pixels of a canvas point (1920 x 1080 screen: one pixel per unit).
  static Vector2 Screen(Vector2 canvas_point) { return canvas_point + Vector2(960, 540); }
  void Down(Vector2 at) {
    world().input().QueuePointerDown(0, Screen(at));
    Step();
  }
  void Up(Vector2 at) {
    world().input().QueuePointerUp(0, Screen(at));
    Step();
  }
  void Tap(Vector2 at) {
    Down(at);
    Up(at);
  }
  const Graphic* HitAt(Vector2 at) {
    ui().UpdateLayout();
    const UIDrawItem* hit = ui().Raycast(Screen(at));
    return hit ? hit->graphic.get() : nullptr;
  }
  const UIDrawItem* ItemOf(const GameObject* go) {
    for (const UIDrawItem& item : ui().drawList())
      if (item.graphic && &item.graphic->gameObject() == go) return &item;
    return nullptr;
  }

  std::map<std::string, int> clicks_;
};

TEST_F(UIInputTest, NestedGroupsCombineAlphaAndGateInput) {
  GameObject* canvas = MakeCanvas();
  GameObject* outer = MakeImage("Outer", canvas, {0, 0}, {800, 800});
  CanvasGroup* outer_group = AddGroup(outer, 0.5f, true, true);
  GameObject* inner = MakeImage("Inner", outer, {0, 0}, {600, 600});
  CanvasGroup* inner_group = AddGroup(inner, 0.4f, true, true);
  Button* button = MakeButton("Button", inner);
  button->gameObject().GetComponent<Image>()->SetColor({1, 1, 1, 0.5f});

  ui().UpdateLayout();
  EXPECT_FLOAT_EQ(ItemOf(outer)->color.a, 0.5f);
  EXPECT_FLOAT_EQ(ItemOf(inner)->color.a, 0.2f);
  EXPECT_FLOAT_EQ(ItemOf(&button->gameObject())->color.a, 0.1f);  // its own alpha too
  EXPECT_FLOAT_EQ(CombinedGroupState(button->gameObject()).alpha, 0.2f);

  // The outer group stops input for everything inside, though the inner one blocks.
  outer_group->SetBlocksRaycasts(false);
  EXPECT_EQ(HitAt({0, 0}), nullptr);
  Tap({0, 0});
  EXPECT_EQ(clicks_["Button"], 0);

  // A group that ignores its parents starts afresh.
  inner_group->SetIgnoreParentGroups(true);
  ui().UpdateLayout();
  EXPECT_FLOAT_EQ(ItemOf(&button->gameObject())->color.a, 0.2f);
  Tap({0, 0});
  EXPECT_EQ(clicks_["Button"], 1);

  // Interaction is gated the same way: the outer group's flag reaches the button.
  inner_group->SetIgnoreParentGroups(false);
  outer_group->SetBlocksRaycasts(true);
  outer_group->SetInteractable(false);
  EXPECT_EQ(HitAt({0, 0}), button->gameObject().GetComponent<Image>());
  EXPECT_FALSE(button->IsInteractable());
  Tap({0, 0});
  EXPECT_EQ(clicks_["Button"], 1);

  // A disabled group has no say at all.
  outer_group->SetEnabled(false);
  Tap({0, 0});
  EXPECT_EQ(clicks_["Button"], 2);
}

TEST_F(UIInputTest, OverlayGroupDecidesWhetherTheClickReachesWhatLiesBeneath) {
  struct Case {
    const char* name;
    float alpha;
    bool blocks, interactable;
    int beneath_clicks, overlay_clicks;
  };
  const Case cases[] = {
      {"shown", 1, true, true, 0, 1},
      {"does not block input", 1, false, true, 1, 0},
      {"hidden: transparent, lets input through", 0, false, false, 1, 0},
      {"fully transparent but still blocking", 0, true, false, 0, 0},
      {"fully transparent, blocking and interactable", 0, true, true, 0, 1},
      {"shown but not interactable", 1, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = MakeCanvas();
    MakeButton("Beneath", canvas, {0, 0}, {1000, 600});
    GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {400, 400});
    AddGroup(panel, c.alpha, c.blocks, c.interactable);
    MakeButton("Overlay", panel);

    Tap({0, 0});
    EXPECT_EQ(clicks_["Beneath"], c.beneath_clicks);
    EXPECT_EQ(clicks_["Overlay"], c.overlay_clicks);
    world().Destroy(canvas);
    Step();
  }
}

TEST_F(UIInputTest, ClickIsPressAndReleaseOnTheSameButton) {
  GameObject* canvas = MakeCanvas();
  Button* a = MakeButton("A", canvas, {-300, 0});
  MakeButton("B", canvas, {300, 0});

  Down({-300, 0});
  EXPECT_EQ(ui().pressedButton(), a);
  EXPECT_TRUE(a->isPressed());
  Up({300, 0});
  EXPECT_EQ(clicks_["A"], 0);
  EXPECT_EQ(clicks_["B"], 0);
  EXPECT_FALSE(a->isPressed());

  // Pressed on nothing, released on a button: no click either.
  Down({0, 400});
  Up({300, 0});
  EXPECT_EQ(clicks_["B"], 0);

  // Leaving the button while held and coming back still clicks.
  Down({-300, 0});
  world().input().QueuePointerMove(Screen({300, 0}));
  Step();
  Up({-300, 0});
  EXPECT_EQ(clicks_["A"], 1);

  // Down and up within one frame is a click where the pointer is.
  world().input().QueuePointerDown(0, Screen({300, 0}));
  world().input().QueuePointerUp(0, Screen({300, 0}));
  Step();
  EXPECT_EQ(clicks_["B"], 1);
  EXPECT_EQ(clicks_["A"], 1);

  // The pressed button destroyed before the release: nothing, and no crash.
  Down({-300, 0});
  world().Destroy(&a->gameObject());
  Step();
  Up({-300, 0});
  EXPECT_EQ(clicks_["A"], 1);
}

TEST_F(UIInputTest, InactiveDisabledOrNonInteractableButtonsGetNoClick) {
  struct Case {
    const char* name;
    std::function<void(Button&)> change;
    int beneath_clicks;   // the click falls through only when nothing is hit
    bool scripted_click;  // what UISystem::Click says
  };
  const Case cases[] = {
      {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, 1, false},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); },
       1, false},
      {"button disabled", [](Button& b) { b.SetEnabled(false); }, 0, false},
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, 0, false},
      {"image disabled: nothing to hit",
       [](Button& b) { b.gameObject().GetComponent<Image>()->SetEnabled(false); }, 1, true},
      {"image not a raycast target",
       [](Button& b) { b.gameObject().GetComponent<Image>()->SetRaycastTarget(false); }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = MakeCanvas();
    MakeButton("Beneath", canvas, {0, 0}, {1000, 600});
    GameObject* holder = Make("Holder", &canvas->transform());  // a rect, nothing to hit
    holder->AddComponent<RectTransform>();
    Button* button = MakeButton("Button", holder);
    c.change(*button);

    Tap({0, 0});
    EXPECT_EQ(clicks_["Button"], 0);
    EXPECT_EQ(clicks_["Beneath"], c.beneath_clicks);
    EXPECT_EQ(ui().Click(*button), c.scripted_click);
    world().Destroy(canvas);
    Step();
  }
}

TEST_F(UIInputTest, TopmostGraphicTakesTheHit) {
  GameObject* low = MakeCanvas("Low", 0);
  GameObject* high = MakeCanvas("High", 5);  // before the two below in the hierarchy
  GameObject* group = Make("Menus");         // canvases need not be roots
  GameObject* first = MakeCanvas("First", 1);
  GameObject* second = MakeCanvas("Second", 1);
  first->transform().SetParent(&group->transform());
  second->transform().SetParent(&group->transform());

  GameObject* back = MakeImage("Back", low, {0, 0}, {1000, 1000});
  GameObject* front = MakeImage("Front", low, {100, 0}, {400, 400});
  GameObject* child = MakeImage("Child", back, {-200, 0}, {100, 100});
  EXPECT_EQ(HitAt({-300, 0}), back->GetComponent<Image>());
  EXPECT_EQ(HitAt({100, 0}), front->GetComponent<Image>());   // later sibling on top
  EXPECT_EQ(HitAt({-200, 0}), child->GetComponent<Image>());  // child over its parent

  // Equal sorting orders: later in the hierarchy on top; moving it changes that.
  GameObject* in_first = MakeImage("InFirst", first, {400, 300}, {100, 100});
  GameObject* in_second = MakeImage("InSecond", second, {400, 300}, {100, 100});
  EXPECT_EQ(HitAt({400, 300}), in_second->GetComponent<Image>());
  second->transform().SetSiblingIndex(0);
  EXPECT_EQ(HitAt({400, 300}), in_first->GetComponent<Image>());

  // A higher sorting order wins wherever the canvas is in the hierarchy.
  GameObject* top = MakeImage("Top", high, {0, 0}, {50, 50});
  EXPECT_EQ(HitAt({0, 0}), top->GetComponent<Image>());

  // The hit goes to the nearest enabled button above the graphic.
  Button* outer = MakeButton("Outer", high, {0, -400}, {400, 200});
  Button* inner = MakeButton("Inner", &outer->gameObject(), {0, 0}, {300, 150});
  GameObject* label = Make("Label", &inner->transform());
  label->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
  label->AddComponent<Text>()->SetText("Play");
  Tap({0, -400});
  EXPECT_EQ(clicks_["Inner"], 1);
  inner->SetEnabled(false);
  Tap({0, -400});
  EXPECT_EQ(clicks_["Outer"], 1);
  EXPECT_EQ(clicks_["Inner"], 1);
}

TEST_F(UIInputTest, ScriptedClicksRunAtTheStartOfTheNextFrame) {
  std::vector<std::string> events;
  GameObject* canvas = MakeCanvas();
  Button* play = MakeButton("Play", canvas);
  play->onClick().AddListener([&] { events.push_back("click"); });
  Make("Probe")->AddComponent<UpdateProbe>()->events = &events;
  Step();
  events.clear();

  ui().QueueClick("/Canvas/Play");
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"click", "update"}));
  EXPECT_EQ(clicks_["Play"], 1);

  EXPECT_FALSE(ui().ClickAt("/Canvas/Missing"));
  EXPECT_TRUE(log_.Contains("UI click: no button at /Canvas/Missing"));
  EXPECT_TRUE(log_.GameTexts().empty());  // diagnostics only
}

TEST_F(UIInputTest, PressedButtonIsTinted) {
  GameObject* canvas = MakeCanvas();
  Button* button = MakeButton("Button", canvas);
  button->SetTintColors({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0.25f});
  Down({0, 0});
  ui().UpdateLayout();
  EXPECT_FLOAT_EQ(ItemOf(&button->gameObject())->color.r, 0.5f);
  Up({0, 0});
  button->SetInteractable(false);
  ui().UpdateLayout();
  EXPECT_FLOAT_EQ(ItemOf(&button->gameObject())->color.r, 1);
  EXPECT_FLOAT_EQ(ItemOf(&button->gameObject())->color.a, 0.25f);
}

}  // namespace
}  // namespace reach
