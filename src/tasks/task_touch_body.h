#pragma once
// A task the player's body completes by touching it, in order.

#include "engine/physics/physics.h"

#include "tasks/task.h"

namespace reach::game {

class TaskTouchBody : public Task {
 public:
  void Do_Task() override;
  void ResetTask();

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskTouchBody>& t);
};

}  // namespace reach::game
