/*
 * Takes a glass door from locked to open, with the key pick-up deciding what happens. Init builds
 * the two pick-ups, and until the key's one is complete ShowMessage gives only the need-key text
 * and ButtonClick wires nothing. Afterwards a click runs DoAnimation, which starts the clip and
 * breaks the pane, and an event on that clip sets actionComplete. That flag ends both the open
 * message and the wiring of new clicks.
 */
#include "world/market_door.h"

#include <functional>

#include "engine/content/content_check.h"

#include "level/game_manager.h"
#include "level/glass_breaker.h"
#include "player/interactable_ui.h"
#include "player/player_shoot_controller.h"
#include "player/ui_manager.h"

namespace reach::game {

namespace {

// Gives null for a null manager as well as for a missing box, so callers need to test only the
// result.
InteractableUI* BoxOf(UIManager* manager) { return manager ? manager->messageBox.get() : nullptr; }

// Gives `holder` a Key with `message` whose taking calls `on_taken`.
Ref<game::Key> MakePickup(GameObject* holder, const char* message, marketDoor& owner,
                          std::function<void()> on_taken) {
  // An unset holder gives a null pick-up. KeyTaken reads that as not taken, so a door without its
  // Key object stays locked.
  if (!holder) return nullptr;
  auto* pickup = holder->AddComponent<game::Key>();
  pickup->msg = message;
  pickup->CheckEventIntialization();
  // The callback captures the door, so the door goes along as the listener's owner.
  pickup->OnComplete.AddListener(owner, std::move(on_taken));
  return pickup;
}

}  // namespace

void marketDoor::Init() {
  keyPickup = MakePickup(Key.get(), "Get a Key Market", *this, [this] { OnKeyTaken(); });
  handPickup = MakePickup(Hand.get(), "Get Bule Hand", *this, [this] { OnHandTaken(); });
}

void marketDoor::OnKeyTaken() {
  // KeyTaken goes on reading this component after the key is taken, so the object is switched off
  // rather than destroyed.
  if (keyPickup) keyPickup->gameObject().SetActive(false);
}

void marketDoor::OnHandTaken() {
  GameManager* manager = GameManager::instance.get();
  GameObject* player = manager ? manager->Player.get() : nullptr;
  auto* controller = player ? player->GetComponent<PlayerShootController>() : nullptr;
  // Each link from manager to shooter may be missing. The pick-up below is hidden even then.
  if (GameObject* blue = controller ? controller->Left.parent.get() : nullptr)
    blue->SetActive(true);
  if (handPickup) handPickup->gameObject().SetActive(false);
}

bool marketDoor::KeyTaken() const { return keyPickup && keyPickup->isActionComplete(); }

void marketDoor::ShowMessage(UIManager* manager) {
  InteractableUI* box = BoxOf(manager);
  if (KeyTaken()) {
    // An open door shows nothing more, and leaves the box as it is.
    if (actionComplete || !box) return;
    box->ShowMsg();
    box->SetUIDetails(msg);
    return;
  }
  // ResetMessage takes no argument when the timer calls it, so the manager has to be kept here.
  uiManager = manager;
  if (!box) return;
  box->ShowMsg();
  box->SetUIDetails(msgNeedKey);
  // Timed from the first showing: looking away and back doesn't extend it.
  if (!IsInvoking("ResetMessage")) Invoke("ResetMessage", kNeedKeySeconds);
}

void marketDoor::HideMessage(UIManager* manager) {
  if (InteractableUI* box = BoxOf(manager)) box->HideMsg();
}

void marketDoor::ResetMessage() {
  if (InteractableUI* box = BoxOf(uiManager.get())) box->HideMsg();
}

void marketDoor::ButtonClick(UIManager* manager) {
  if (!KeyTaken() || actionComplete) return;
  InteractableUI* box = BoxOf(manager);
  btnClicker* button = box ? box->btn.get() : nullptr;
  if (!button) return;
  // The click comes later, so the listener holds a Ref instead of the raw pointer; HideMessage
  // accepts the null it may give by then.
  Ref<UIManager> owner(manager);
  button->onClick.AddListener(*this, [this, owner] {
    DoAnimation();
    HideMessage(owner.get());
  });
}

void marketDoor::DoAnimation() {
  AnimationPlayer* player = animator.get();
  if (!player) return;  // without its animator the door can't open
  const ClipTransition clip{doorAnimation, 0.0f, 1.0f};
  // Listeners pile up on the button: after two ButtonClick calls one click runs this twice. The
  // first run starts the clip and the second stops here, so the pane is broken once.
  if (player->IsPlaying(clip)) return;
  // The event sits at 0.75 of the clip, so a 2 s clip at normal speed counts as open after 1.5 s.
  player->Play(clip).SetEndEvent(kOpenAt, *this, [this] { OnDoorOpened(); });
  if (GameObject* glass = Glass.get()) BreakPane(*glass);
}

// The methods above quietly skip unset references, so a gap in the scene shows up as a report here
// and not as a failure in play.
void marketDoor::CheckScene(const marketDoor& self, const GameObject& host, ContentCheck& out) {
  (void)host;
  if (!self.Glass) out.FieldError("Glass", "is not set");
  RequireChild(out, "Glass", self.Glass.get(), "@Glass (single mesh)");
  if (!self.Key) out.FieldError("Key", "is not set (the market key)");
  if (!self.Hand) out.FieldError("Hand", "is not set (the blue-hand pick-up)");
  if (!self.animator) out.FieldError("animator", "is not set");
  if (!self.doorAnimation) out.FieldError("doorAnimation", "is not set");
}

void marketDoor::Reflect(TypeBuilder<marketDoor>& t) {
  t.Check(&marketDoor::CheckScene);
  t.Base<Applicables>()
      .Field("isActionComplete", &marketDoor::actionComplete)
      .Field("msg", &marketDoor::msg)
      .Field("Glass", &marketDoor::Glass)
      .Field("animator", &marketDoor::animator)
      .Field("doorAnimation", &marketDoor::doorAnimation)
      .Field("Key", &marketDoor::Key)
      .Field("Hand", &marketDoor::Hand)
      .Method("DoAnimation", &marketDoor::DoAnimation)
      .Method("ResetMessage", &marketDoor::ResetMessage)
      .Method("ShowMessage", &marketDoor::ShowMessage)
      .Method("HideMessage", &marketDoor::HideMessage)
      .Method("ButtonClick", &marketDoor::ButtonClick);
}

}  // namespace reach::game
