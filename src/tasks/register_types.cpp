/*
 * Hands the task types to the registry under their class names, the sequence classes along with
 * the tasks.
 */
#include "tasks/register_types.h"

#include "engine/core/registry.h"

#include "tasks/task.h"
#include "tasks/task_action.h"
#include "tasks/task_body.h"
#include "tasks/task_hand.h"
#include "tasks/task_key.h"
#include "tasks/task_manager.h"
#include "tasks/task_manager_holder.h"
#include "tasks/task_touch_body.h"

namespace reach::game::tasks {

void RegisterGameTypes(Registry& registry) {
  // The shared base is registered as a type too; TaskBody names it as its base in its own Reflect.
  registry.Add<Task>("Task");
  registry.Add<TaskAction>("TaskAction");
  registry.Add<TaskBody>("TaskBody");
  registry.Add<TaskHand>("TaskHand");
  registry.Add<TaskKey>("TaskKey");
  registry.Add<TaskManager>("TaskManager");
  registry.Add<TaskManagerHolder>("TaskManagerHolder");
  registry.Add<TaskTouchBody>("TaskTouchBody");
}

}  // namespace reach::game::tasks
