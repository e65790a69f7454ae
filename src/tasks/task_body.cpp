#include "tasks/task_body.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include "player/player_shoot_controller.h"
#include "tasks/task_manager.h"

namespace reach::game {

void TaskBody::Start() {
  gameManager = GameManager::instance;
  TaskName = "Body";
}

void TaskBody::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Log::Info("Pole: Player Hit Pole");
  Do_Task();
}

void TaskBody::Do_Task() {
  // A task outside any sequence has nothing before it.
  if (taskManager && !taskManager->CheckPreviousisComplete(taskID)) {
    Log::Info("Previous Task Not Complete Yet Please Complete first one");
    return;
  }
  if (isDone) {
    Log::Info("task is already Complete");
    return;
  }
  BendBlueHand();
  isDone = true;
  Log::Info("task Complete");
}

// Without a player, a blue hand or a "Point" child there is nothing to bend;
// the task still completes.
void TaskBody::BendBlueHand() {
  GameObject* player = gameManager ? gameManager->Player.get() : nullptr;
  auto* shooter = player ? player->GetComponent<PlayerShootController>() : nullptr;
  Transform* point = transform().Find(kPointName);
  if (!shooter || !point) return;
  Shooter& hand = shooter->Left;
  hand.DebugAddLine = true;  // the line gains its point on the controller's next frame
  const Vector3 p = point->position();
  // Ignored when pointIndex is not below the line's count; DrawLines then
  // takes the point from `points`.
  if (LineRenderer* line = hand.Line.get()) line->SetPosition(pointIndex, p);
  hand.points.push_back(p);
  hand.DrawLines();
}

void TaskBody::Reset_Task() { isDone = false; }

void TaskBody::CheckScene(const TaskBody& self, const GameObject& host, ContentCheck& out) {
  (void)self;
  // The line bends around the post's "Point".
  if (!ChildNamed(host, "Point")) out.Error(PathOf(host) + " needs a child named \"Point\"");
}

void TaskBody::Reflect(TypeBuilder<TaskBody>& t) {
  t.Check(&TaskBody::CheckScene);
  t.Base<Task>()
      .Field("pointIndex", &TaskBody::pointIndex)
      .Field("gameManager", &TaskBody::gameManager)
      .Method("Do_Task", &TaskBody::Do_Task)
      .Method("Done_Task", &TaskBody::Done_Task)
      .Method("Reset_Task", &TaskBody::Reset_Task);
}

}  // namespace reach::game
