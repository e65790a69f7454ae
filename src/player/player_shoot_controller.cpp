#include "player/player_shoot_controller.h"

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace reach::game {

namespace {

void Fire(Shooter& hand) {
  if (GameObject* visible = hand.parent.get()) visible->SetActive(true);
  hand.Shoot();
}

// The line's point 0 as the scene left it becomes the first recorded point.
void RecordRest(Shooter& hand) {
  hand.SetPreviousPosition();
  if (LineRenderer* line = hand.Line.get()) hand.points.push_back(line->GetPosition(0));
}

}  // namespace

PlayerShootController::PlayerShootController() {
  Left.SetOwner(*this);
  Right.SetOwner(*this);
}

void PlayerShootController::Shoot_Blue_Hand() { Fire(Left); }
void PlayerShootController::Shoot_Red_Hand() { Fire(Right); }

void PlayerShootController::Awake() {
  RecordRest(Left);
  RecordRest(Right);
}

void PlayerShootController::Update() {
  if (Left.DebugLine) {
    Shoot_Blue_Hand();
    Left.DebugLine = false;
  }
  if (Right.DebugLine) {
    Shoot_Red_Hand();
    Right.DebugLine = false;
  }
  // Keys only raise the requests, so a key fires its hand one frame later.
  const Input& input = world().input();
  if (input.GetKeyDown(KeyCode::H)) Left.DebugLine = true;
  if (input.GetKeyDown(KeyCode::G)) Right.DebugLine = true;
  // Only the blue hand bends around posts; the red hand's flag stays unread.
  if (Left.DebugAddLine) {
    if (LineRenderer* line = Left.Line.get()) line->SetPositionCount(line->positionCount() + 1);
    Left.DebugAddLine = false;
  }
}

void PlayerShootController::LateUpdate() {
  Left.SetLineStart();
  Right.SetLineStart();
  if (!Left.StopToEnd) Left.SetLineEnd();
  if (!Right.StopToEnd) Right.SetLineEnd();
}

void PlayerShootController::Reflect(TypeBuilder<PlayerShootController>& t) {
  t.Field("Left", &PlayerShootController::Left)
      .Field("Right", &PlayerShootController::Right)
      .Method("Shoot_Blue_Hand", &PlayerShootController::Shoot_Blue_Hand)
      .Method("Shoot_Red_Hand", &PlayerShootController::Shoot_Red_Hand);
}

}  // namespace reach::game
