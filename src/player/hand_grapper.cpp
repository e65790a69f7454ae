#include "player/hand_grapper.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include "player/i_interactable.h"
#include "player/i_task.h"

namespace reach::game {

namespace {

constexpr float kHoldAfterQuickAction = 2.0f;

bool NameHas(const GameObject& go, const std::string& word) {
  return go.name().find(word) != std::string::npos;
}

void Pin(Shooter& hand, const std::string& word) {
  Transform* handle = hand.selecteInstance.get();
  if (handle && NameHas(handle->gameObject(), word)) hand.StayInPosition(handle->position());
}

void Release(Shooter& hand) {
  hand.selecteInstance.Reset();
  // Keeps the end of a still-running outward slide from starting a second return.
  hand.StopToEnd = true;
  hand.ResetShoot();
}

}  // namespace

void HandGrapper::ReleaseManual() {
  PlayerShootController* owner = controller.get();
  if (!owner) return;
  Release(owner->Left);
  Release(owner->Right);
}

void HandGrapper::OnTriggerEnter(Collider& other) {
  GameObject& handle = other.gameObject();
  if (!NameHas(handle, stickedHandle)) return;
  PlayerShootController* owner = controller.get();
  if (!owner) return;
  // Only a fired tip catches: one at rest would pin to whatever the player
  // walks up to, and one sliding back would catch the handle it just left
  // and fire the hand out by itself forever.
  if (stickedHandle == kRightHandle && !owner->Right.reaching()) return;
  if (stickedHandle == kLeftHandle && !owner->Left.reaching()) return;
  if (stickedHandle == kRightHandle) {
    owner->Right.selecteInstance = Ref<Transform>(other.transform());
    if (ITask* task = handle.GetComponent<ITask>()) task->Done_Task();
  }
  if (stickedHandle != kLeftHandle) return;
  owner->Left.selecteInstance = Ref<Transform>(other.transform());
  if (I_Interactable* interactable = handle.GetComponent<I_Interactable>()) {
    // Started first, so the routine's first look at the action precedes it.
    StartCoroutine(ReleaseWhenDone(interactable, owner, &PlayerShootController::Left));
    interactable->DoAnimation();
  }
  if (ITask* task = handle.GetComponent<ITask>()) task->Done_Task();
}

// Execution order: this runs before PlayerShootController's LateUpdate. While
// a hand is pinned the pin owns the line's end, so on the frame of a catch
// the controller already sees StopToEnd and doesn't first draw the end out to
// where the slide left the tip; and the controller's base write comes last,
// so a line squeezed to one point still starts at the hand.
void HandGrapper::LateUpdate() {
  if (PlayerShootController* owner = controller.get()) {
    Pin(owner->Right, kRightHandle);
    Pin(owner->Left, kLeftHandle);
  }
  if (world().input().GetKeyDown(KeyCode::R)) ReleaseManual();
}

Routine HandGrapper::ReleaseWhenDone(Ref<I_Interactable> interactable,
                                     Ref<PlayerShootController> owner,
                                     Shooter PlayerShootController::*hand) {
  float waited = 0;
  // An interactable destroyed mid-action counts as done, so the hand isn't
  // left pinned for good.
  auto done = [&interactable] {
    const I_Interactable* target = interactable.get();
    return !target || target->isActionComplete();
  };
  while (!done()) {
    waited += Time::deltaTime();
    co_await WaitForEndOfFrame{};
  }
  // A fixed hold, not the remainder of 2 s.
  if (waited < kHoldAfterQuickAction) co_await WaitForSeconds{kHoldAfterQuickAction};
  PlayerShootController* shooter_owner = owner.get();
  if (!shooter_owner) co_return;
  Shooter& shooter = shooter_owner->*hand;
  shooter.selecteInstance.Reset();
  shooter.ResetShoot();
}

void HandGrapper::CheckScene(const HandGrapper& self, const GameObject& host, ContentCheck& out) {
  if (self.stickedHandle != kLeftHandle && self.stickedHandle != kRightHandle)
    out.FieldError("stickedHandle", "is \"LeftHandle\" or \"RightHandle\"");
  if (!self.controller) out.FieldError("controller", "is not set");
  const Collider* tip = host.GetComponent<Collider>();
  if (!tip || !tip->isTrigger()) out.Error(PathOf(host) + " needs a trigger collider (the tip)");
}

void HandGrapper::Reflect(TypeBuilder<HandGrapper>& t) {
  t.Check(&HandGrapper::CheckScene);
  t.Field("stickedHandle", &HandGrapper::stickedHandle)
      .Field("controller", &HandGrapper::controller)
      .Method("ReleaseManual", &HandGrapper::ReleaseManual)
      .ExecutionOrder(-10);
}

}  // namespace reach::game
