#pragma once
// The base of every task component.

#include <string>

#include "engine/core/component.h"

#include "player/i_task.h"

namespace reach::game {

class TaskManager;

class Task : public Component {
 public:
  int taskID = 0;        // position in the owning sequence
  std::string TaskName;  // "Body", "Hand", ...; nothing reads it
  bool isDone = false;   // what the sequence reads
  Ref<TaskManager> taskManager;

  static void Reflect(TypeBuilder<Task>& t);
};

}  // namespace reach::game
