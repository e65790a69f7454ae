/*
 * Completes the task when a collider tagged Player enters, through the same Do_Task that is
 * registered for reflection. Order is tested before isDone, so a finished task with an unfinished
 * predecessor logs the order message.
 */
#include "tasks/task_touch_body.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include "tasks/task_manager.h"

namespace reach::game {

void TaskTouchBody::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Log::Info("Player Body is Hitted To Task");
  Do_Task();
}

void TaskTouchBody::Do_Task() {
  // A task outside any sequence has nothing before it.
  if (taskManager && !taskManager->CheckPreviousisComplete(taskID)) {
    Log::Info("please done previous task first");
    return;
  }
  if (isDone) {
    Log::Info("task already Complete");
    return;
  }
  isDone = true;
  Log::Info("task Complete");
}

// Reopens this task alone; later tasks that are done stay done.
void TaskTouchBody::ResetTask() { isDone = false; }

void TaskTouchBody::Reflect(TypeBuilder<TaskTouchBody>& t) {
  t.Base<Task>()
      .Method("Do_Task", &TaskTouchBody::Do_Task)
      .Method("Done_Task", &TaskTouchBody::Done_Task)
      .Method("ResetTask", &TaskTouchBody::ResetTask);
}

}  // namespace reach::game
