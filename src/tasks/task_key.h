#pragma once
// A task completed only from outside: a scene event list or the hand grab.
// It has no reset; only its sequence's renumbering reopens it.

#include "tasks/task.h"

namespace reach::game {

class TaskKey : public Task {
 public:
  static void Reflect(TypeBuilder<TaskKey>& t);
};

}  // namespace reach::game
