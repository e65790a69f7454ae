#include "tasks/task_key.h"

namespace reach::game {

void TaskKey::Do_Task() { Done_Task(); }

void TaskKey::Done_Task() {
  taskComplete = true;
  isDone = true;
}

void TaskKey::Reflect(TypeBuilder<TaskKey>& t) {
  t.Base<Task>().Method("Do_Task", &TaskKey::Do_Task).Method("Done_Task", &TaskKey::Done_Task);
}

}  // namespace reach::game
