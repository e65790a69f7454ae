#pragma once
// A world with one screen canvas, UI objects built under it, and presses of
// buttons and of the screen.

#include <string>

#include "engine/ui/ui.h"

#include "support/world_fixture.h"

namespace reach::game::testing {

class UITest : public reach::testing::WorldTest {
 protected:
  UITest() {
    canvas_ = Make("Canvas");
    canvas_->AddComponent<Canvas>();
    canvas_->AddComponent<RectTransform>();
  }

  // A UI rectangle under `parent` (the canvas when null).
  GameObject* MakeUI(std::string name, GameObject* parent = nullptr) {
    GameObject* go = Make(std::move(name), &(parent ? parent : canvas_)->transform());
    go->AddComponent<RectTransform>();
    return go;
  }
  // A button with a graphic to be hit through.
  Button* MakeButton(std::string name, GameObject* parent = nullptr) {
    GameObject* go = MakeUI(std::move(name), parent);
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
  }

  UISystem& ui() { return *world().GetSystem<UISystem>(); }
  // The player clicks the button now (its onClick runs at once).
  void Press(Button& button) { ASSERT_TRUE(ui().Click(button)) << button.gameObject().name(); }
  // The primary pointer goes down (or up) in the next frame.
  void PointerDown() { world().input().QueuePointerDown(0, {5, 5}); }
  void PointerUp() { world().input().QueuePointerUp(0, {5, 5}); }
  double Now() const { return world_->time().time; }

  GameObject* canvas_ = nullptr;
};

}  // namespace reach::game::testing
