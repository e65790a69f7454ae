#pragma once
// A trigger volume that restarts its sequence whenever the player walks in.

#include "engine/core/component.h"
#include "engine/physics/physics.h"

#include "tasks/task_manager.h"

namespace reach::game {

class TaskManagerHolder : public Component {
 public:
  Ref<TaskManager> manager;

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskManagerHolder>& t);
};

}  // namespace reach::game
