/*
 * Ties two touch posts and a pick-up to one body animation. Start puts a Pole on each post and
 * subscribes a handler to it. Both handlers bend the line of the player's Left shooter; the second
 * also sets actionComplete and calls DoAnimation, which does nothing until that flag is up.
 */
#include "world/open_door_m.h"

#include "engine/content/content_check.h"
#include "engine/render/line_renderer.h"

#include "level/game_manager.h"
#include "player/player_shoot_controller.h"

namespace reach::game {

void OpenDoor_M::Start() {
  // Looked up once. With no manager at this point the posts still work, but BendBlueLine finds no
  // player and leaves the line alone.
  gameManager = GameManager::instance;
  if (Pole_1) pole1 = Pole_1->AddComponent<Pole>();
  if (Pole_2) pole2 = Pole_2->AddComponent<Pole>();
  if (pole1) pole1->SubscribeOnComplete(*this, [this] { OnPole1Struck(); });
  if (pole2) pole2->SubscribeOnComplete(*this, [this] { OnPole2Struck(); });
  key = keyObj;
  // The pick-up comes last because a missing one ends Start here, with the posts already wired.
  if (!key) return;
  key->msg = "Get A Xiangus Body";
  key->CheckEventIntialization();
  key->OnComplete.AddListener(*this, [this] { OnKeyTaken(); });
}

void OpenDoor_M::OnKeyTaken() {
  if (key) key->gameObject().SetActive(false);
}

void OpenDoor_M::BendBlueLine(GameObject* pole, int index) {
  GameObject* player = gameManager ? gameManager->Player.get() : nullptr;
  auto* controller = player ? player->GetComponent<PlayerShootController>() : nullptr;
  if (!controller) return;
  Shooter& blue = controller->Left;
  // Raised before the point is looked up, so even a post without a "Point" child asks for the
  // extra line point.
  blue.DebugAddLine = true;
  Transform* point = pole ? pole->transform().Find("Point") : nullptr;
  LineRenderer* line = blue.Line.get();
  if (point && line) line->SetPosition(index, point->position());
}

void OpenDoor_M::OnPole1Struck() { BendBlueLine(Pole_1.get(), 1); }

void OpenDoor_M::OnPole2Struck() {
  BendBlueLine(Pole_2.get(), 2);
  // Must come before the call below, which returns while the flag is false.
  actionComplete = true;
  DoAnimation();
}

void OpenDoor_M::DoAnimation() {
  AnimationPlayer* player = animator.get();
  // A post can be touched again and again; the playing check keeps a repeat from restarting the
  // clip midway.
  if (!actionComplete || !player || player->IsPlaying(xiangusBody)) return;
  player->Play(xiangusBody);
}

void OpenDoor_M::CheckScene(const OpenDoor_M& self, const GameObject& host, ContentCheck& out) {
  (void)host;
  // Pairs each field's name with its reference so that a report names the right post. BendBlueLine
  // looks up "Point" by that exact name.
  for (const auto& [field, pole] :
       {std::pair{"Pole_1", &self.Pole_1}, std::pair{"Pole_2", &self.Pole_2}}) {
    if (!pole->get()) {
      out.FieldError(field, "is not set");
    } else {
      RequireChild(out, field, pole->get(), "Point");
    }
  }
  if (!self.keyObj) out.FieldError("keyObj", "is not set (the body pick-up)");
  if (!self.animator) out.FieldError("animator", "is not set");
  if (!self.xiangusBody.clip) out.FieldError("xiangusBody", "has no clip");
}

void OpenDoor_M::Reflect(TypeBuilder<OpenDoor_M>& t) {
  t.Check(&OpenDoor_M::CheckScene);
  t.Field("isActionComplete", &OpenDoor_M::actionComplete)
      .Field("DoorMesh", &OpenDoor_M::DoorMesh)
      .Field("useRotation", &OpenDoor_M::useRotation)
      .Field("moveDir", &OpenDoor_M::moveDir)
      .Field("Pole_1", &OpenDoor_M::Pole_1)
      .Field("Pole_2", &OpenDoor_M::Pole_2)
      .Field("animator", &OpenDoor_M::animator)
      .Field("xiangusBody", &OpenDoor_M::xiangusBody)
      .Field("keyObj", &OpenDoor_M::keyObj)
      .Method("DoAnimation", &OpenDoor_M::DoAnimation);
}

}  // namespace reach::game
