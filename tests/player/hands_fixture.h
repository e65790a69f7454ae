#pragma once
// A player with both hands built in code: each hand is a hidden object with a
// two-point line, a base child and a tip child (a small trigger carrying the
// hand's HandGrapper) at local z 1.3. Frames are one fixed step long, so a
// tip's trigger is checked every frame.

#include <string>

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

#include "player/hand_grapper.h"
#include "player/i_interactable.h"
#include "player/i_task.h"
#include "player/player_shoot_controller.h"
#include "support/world_fixture.h"

namespace reach::game::testing {

// A power of two, so frame times add up exactly.
inline constexpr float kDt = 1.0f / 64;
inline constexpr float kLength = 5;
inline constexpr float kMoveSpeed = 1;
inline constexpr int kSlideFrames = 64;  // frames of one slide
inline constexpr int kHalfSlide = kSlideFrames / 2;
// The tip's travel per frame of either slide.
inline constexpr float kTipStep = (kLength - Shooter::kRestDistance) * kDt / kMoveSpeed;

struct HandRig {
  GameObject* root = nullptr;
  LineRenderer* line = nullptr;
  Transform* base = nullptr;
  Transform* tip = nullptr;
  HandGrapper* grapper = nullptr;
  Vector3 rest{0, 0, 0};  // the tip's local rest position
};

// Completes its action `takes` seconds after DoAnimation (at once for 0), or
// destroys its own object then instead when `vanish` is set.
struct TimedInteractable : Component, I_Interactable {
  float takes = 0;
  bool vanish = false;
  bool complete = false;
  int animations = 0;

  bool isActionComplete() const override { return complete; }
  void SetIsActionComplete(bool value) override { complete = value; }
  void DoAnimation() override {
    ++animations;
    if (takes <= 0 && !vanish) {
      complete = true;
      return;
    }
    Tween::DelayedCall(*this, takes, [this] {
      if (vanish) {
        world().Destroy(&gameObject());
      } else {
        complete = true;
      }
    });
  }
  void ShowMessage(UIManager*) override {}
  void HideMessage(UIManager*) override {}
  void ButtonClick(UIManager*) override {}
};

struct CountingTask : Component, ITask {
  bool done = false;
  int done_calls = 0;
  bool isTaskComplete() const override { return done; }
  void SetIsTaskComplete(bool value) override { done = value; }
  void Do_Task() override {}
  void Done_Task() override {
    done = true;
    ++done_calls;
  }
};

class HandsTest : public reach::testing::WorldTest {
 protected:
  HandsTest() {
    world().SetFixedDeltaTime(kDt);
    world().Build([&](World&) {
      player = Make("Player");
      controller = player->AddComponent<PlayerShootController>();
      blue = MakeHand(controller->Left, "BlueHand", -1, HandGrapper::kLeftHandle);
      red = MakeHand(controller->Right, "RedHand", 1, HandGrapper::kRightHandle);
    });
  }

  Shooter& Left() { return controller->Left; }
  Shooter& Right() { return controller->Right; }

  void Frames(int n = 1) { Step(n, kDt); }
  void Press(KeyCode key) {
    world().input().QueueKeyDown(key);
    Frames();
    world().input().QueueKeyUp(key);
  }

  // A static box handle on the rig's tip path, at the tip's local z `z`.
  GameObject* Handle(const HandRig& rig, const std::string& name, float z) {
    GameObject* handle = Make(name);
    handle->transform().SetPosition(
        rig.root->transform().TransformPoint({rig.rest.x, rig.rest.y, z}));
    handle->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    return handle;
  }

  // The private flag as the inspector reads it.
  static bool Returning(Shooter& hand) {
    const FieldInfo* field = Registry::Instance().Find<Shooter>()->FindField("isReturning");
    return *static_cast<bool*>(field->address(&hand));
  }
  static float TipZ(const HandRig& rig) { return rig.tip->localPosition().z; }
  static Vector3 LineEnd(const HandRig& rig) {
    return rig.line->GetPosition(rig.line->positionCount() - 1);
  }

  GameObject* player = nullptr;
  PlayerShootController* controller = nullptr;
  HandRig blue, red;

 private:
  HandRig MakeHand(Shooter& hand, const std::string& name, float x, const std::string& word) {
    HandRig rig;
    rig.root = Make(name, &player->transform());
    rig.root->transform().SetLocalPosition({x, 1.5f, 0.2f});
    rig.base = &Make("Base", &rig.root->transform())->transform();
    rig.base->SetLocalPosition({0, -0.1f, 0.3f});
    rig.rest = {0.05f, -0.1f, Shooter::kRestDistance};
    GameObject* tip = Make("Tip", &rig.root->transform());
    rig.tip = &tip->transform();
    rig.tip->SetLocalPosition(rig.rest);
    auto* trigger = tip->AddComponent<SphereCollider>();
    trigger->SetRadius(0.1f);
    trigger->SetTrigger(true);
    rig.grapper = tip->AddComponent<HandGrapper>();
    rig.grapper->stickedHandle = word;
    rig.grapper->controller = controller;
    rig.line = rig.root->AddComponent<LineRenderer>();
    const Vector3 ends[] = {rig.base->position(), rig.tip->position()};
    rig.line->SetPositions(ends);

    hand.length = kLength;
    hand.moveSpeed = kMoveSpeed;
    hand.Line = rig.line;
    hand.parent = rig.root;
    hand.startPoint = rig.base;
    hand.movePoint = rig.tip;
    rig.root->SetActive(false);  // the hands start hidden, as in the level
    return rig;
  }
};

}  // namespace reach::game::testing
