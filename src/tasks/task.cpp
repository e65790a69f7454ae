/*
 * Registers the fields common to tasks; TaskBody takes them in through Base<Task>() instead of
 * repeating them.
 */
#include "tasks/task.h"

#include "engine/core/game_object.h"

#include "tasks/task_manager.h"

namespace reach::game {

void Task::Reflect(TypeBuilder<Task>& t) {
  t.Field("taskID", &Task::taskID)
      .Field("TaskName", &Task::TaskName)
      .Field("isDone", &Task::isDone)
      .Field("taskManager", &Task::taskManager);
}

}  // namespace reach::game
