#pragma once
// The player rig the scanner expects, built in code: a player with the
// inventory, the scanner and a camera child, a UI holder with the message box
// (fade, text lines, button) and the Get button, and one fixed step per frame.

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui.h"

#include "player/interactable_manager.h"
#include "player/interactable_ui.h"
#include "player/player_collection.h"
#include "player/ui_manager.h"
#include "support/world_fixture.h"
#include "ui/btn_clicker.h"
#include "ui/fade_in_out.h"

namespace reach::game::testing {

inline constexpr float kStep = 0.02f;
inline constexpr int kInteractableLayer = 8;

// An interactable that records the scanner's calls as "show A", "click A", "hide A".
struct ProbeInteractable : Component, I_Interactable {
  std::vector<std::string>* calls = nullptr;
  std::vector<UIManager*> managers;
  bool done = false;

  bool isActionComplete() const override { return done; }
  void SetIsActionComplete(bool value) override { done = value; }
  void DoAnimation() override { Record("act", nullptr); }
  void ShowMessage(UIManager* m) override { Record("show", m); }
  void HideMessage(UIManager* m) override { Record("hide", m); }
  void ButtonClick(UIManager* m) override { Record("click", m); }

  void Record(const char* what, UIManager* m) {
    if (calls) calls->push_back(std::string(what) + " " + gameObject().name());
    managers.push_back(m);
  }
};

class ScannerTest : public reach::testing::WorldTest {
 protected:
  ScannerTest() {
    world().SetFixedDeltaTime(kStep);
    world().layers().Define(kInteractableLayer, "Interactable");
  }

  // Builds the rig (plus `extra`) and runs the frame in which everything starts.
  template <class Extra>
  void BuildRig(Extra&& extra) {
    world().Build([&](World&) {
      GameObject* ui = Make("UI");
      ui_manager = ui->AddComponent<UIManager>();
      GameObject* box = Make("MessageBox", &ui->transform());
      group = box->AddComponent<CanvasGroup>();
      fade = box->AddComponent<FadeInOut>();
      fade->obj = group;
      message_box = box->AddComponent<InteractableUI>();
      message_box->txtName = Make("Name", &box->transform())->AddComponent<Text>();
      message_box->txtMsgDetail = Make("Detail", &box->transform())->AddComponent<Text>();
      GameObject* button = Make("Button", &box->transform());
      button->AddComponent<Button>();
      message_box->btn = button->AddComponent<btnClicker>();
      ui_manager->messageBox = message_box;
      get_button = Make("Get", &ui->transform())->AddComponent<Button>();
      ui_manager->btnGet = get_button;

      player = Make("Player");
      collection = player->AddComponent<PlayerCollection>();
      scanner = player->AddComponent<InteractableManager>();
      scanner->mask = LayerMask::Only(kInteractableLayer);
      eye = Make("Eye", &player->transform());
      eye->AddComponent<Camera>();
      extra();
    });
    Step(1, kStep);
  }
  void BuildRig() {
    BuildRig([] {});
  }

  // A 1-unit box whose near face is at `near_z` on lane x, on `layer`.
  GameObject* Box(const std::string& name, float x, float near_z, int layer = kInteractableLayer) {
    GameObject* go = Make(name);
    go->transform().SetPosition({x, 0, near_z + 0.5f});
    go->AddComponent<BoxCollider>();
    go->SetLayer(layer);
    return go;
  }
  ProbeInteractable* Probe(const std::string& name, float x, float near_z,
                           int layer = kInteractableLayer) {
    auto* probe = Box(name, x, near_z, layer)->AddComponent<ProbeInteractable>();
    probe->calls = &calls;
    return probe;
  }

  // Puts the camera on lane x looking along +z and runs one physics step.
  void LookFrom(float x) {
    eye->transform().SetPosition({x, 0, 0});
    Step(1, kStep);
  }

  UIManager* ui_manager = nullptr;
  CanvasGroup* group = nullptr;
  FadeInOut* fade = nullptr;
  InteractableUI* message_box = nullptr;
  Button* get_button = nullptr;
  GameObject* player = nullptr;
  PlayerCollection* collection = nullptr;
  InteractableManager* scanner = nullptr;
  GameObject* eye = nullptr;
  std::vector<std::string> calls;
};

}  // namespace reach::game::testing
