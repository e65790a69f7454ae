/*
 * A collider tagged Player makes the sequence reassign its tasks to itself; other colliders and an
 * unset manager are ignored.
 */
#include "tasks/task_manager_holder.h"

#include "engine/core/game_object.h"

namespace reach::game {

void TaskManagerHolder::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !manager) return;
  manager->ReassigneTaskSequences(manager.get());
}

void TaskManagerHolder::Reflect(TypeBuilder<TaskManagerHolder>& t) {
  t.Field("manager", &TaskManagerHolder::manager);
}

}  // namespace reach::game
