#pragma once
// The task contract, and the base of every task component.

#include <string>

#include "engine/core/component.h"

namespace reach::game {

class TaskManager;

class ITask {
 public:
  virtual ~ITask() = default;

  // The kind's own completion flag (set together with isDone).
  virtual bool isTaskComplete() const = 0;
  virtual void SetIsTaskComplete(bool value) = 0;
  // The kind's own completion attempt, with the order check where it has one.
  virtual void Do_Task() = 0;
  // Complete unconditionally (the hand grab, when a tip is pinned here).
  virtual void Done_Task() = 0;
};

class Task : public Component {
 public:
  int taskID = 0;        // position in the owning sequence
  std::string TaskName;  // "Body", "Hand", ...; nothing reads it
  bool isDone = false;   // what the sequence reads
  Ref<TaskManager> taskManager;

  static void Reflect(TypeBuilder<Task>& t);
};

}  // namespace reach::game
