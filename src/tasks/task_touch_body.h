#pragma once
// A task the player's body completes by touching it, in order.

#include "engine/physics/physics.h"

#include "tasks/task.h"

namespace reach::game {

class TaskTouchBody : public Task, public ITask {
 public:
  bool isTaskComplete() const override { return taskComplete; }
  void SetIsTaskComplete(bool value) override { taskComplete = value; }
  void Do_Task() override;
  void Done_Task() override;
  void ResetTask();

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskTouchBody>& t);

 private:
  bool taskComplete = false;
};

}  // namespace reach::game
