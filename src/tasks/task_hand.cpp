/*
 * Turns a trigger contact by either hand's tip into a call of Done_Task, inherited from Task. A
 * contact completes nothing unless its object has a HandGrapper and stickedHandle matches the left
 * or right handle; no order check is made here.
 */
#include "tasks/task_hand.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include "player/hand_grapper.h"

namespace reach::game {

void TaskHand::Start() { TaskName = "Hand"; }

void TaskHand::OnTriggerEnter(Collider& other) {
  const HandGrapper* tip = other.gameObject().GetComponent<HandGrapper>();
  if (!tip) return;
  if (tip->stickedHandle == HandGrapper::kLeftHandle) {
    Log::Info("Left Hand is Hitted To Task");
    Done_Task();
  }
  if (tip->stickedHandle == HandGrapper::kRightHandle) {
    Log::Info("Right Hand is Hitted To Task");
    Done_Task();
  }
}

void TaskHand::ResetTask() { isDone = false; }

void TaskHand::Reflect(TypeBuilder<TaskHand>& t) {
  t.Base<Task>()
      .Method("Do_Task", &TaskHand::Do_Task)
      .Method("Done_Task", &TaskHand::Done_Task)
      .Method("ResetTask", &TaskHand::ResetTask);
}

}  // namespace reach::game
