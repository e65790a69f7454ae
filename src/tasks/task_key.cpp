/*
 * Registers the inherited Do_Task and Done_Task by name for reflection.
 */
#include "tasks/task_key.h"

namespace reach::game {

void TaskKey::Reflect(TypeBuilder<TaskKey>& t) {
  t.Base<Task>().Method("Do_Task", &TaskKey::Do_Task).Method("Done_Task", &TaskKey::Done_Task);
}

}  // namespace reach::game
