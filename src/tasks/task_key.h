#pragma once
// A task completed only from outside: a scene event list or the hand grab.
// It has no reset; only its sequence's renumbering reopens it.

#include "tasks/task.h"

namespace reach::game {

class TaskKey : public Task, public ITask {
 public:
  bool isTaskComplete() const override { return taskComplete; }
  void SetIsTaskComplete(bool value) override { taskComplete = value; }
  void Do_Task() override;
  void Done_Task() override;

  static void Reflect(TypeBuilder<TaskKey>& t);

 private:
  bool taskComplete = false;
};

}  // namespace reach::game
