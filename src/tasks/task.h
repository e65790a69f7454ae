#pragma once
// The base of every task component: its completion is isDone alone, and
// completing it from outside (the hand grab, a scene event) just sets it.

#include <string>

#include "engine/core/component.h"

#include "player/i_task.h"

namespace reach::game {

class TaskManager;

class Task : public Component, public ITask {
 public:
  int taskID = 0;        // position in the owning sequence
  std::string TaskName;  // "Body", "Hand", ...; nothing reads it
  bool isDone = false;   // what the sequence reads
  Ref<TaskManager> taskManager;

  bool isTaskComplete() const override { return isDone; }
  void SetIsTaskComplete(bool value) override { isDone = value; }
  void Do_Task() override { Done_Task(); }
  void Done_Task() override { isDone = true; }

  static void Reflect(TypeBuilder<Task>& t);
};

}  // namespace reach::game
