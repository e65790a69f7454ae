#pragma once
// The task contract: what a hand completes when its tip is pinned to a task.
// Task kinds (tasks/) take it, so the hands need nothing from tasks/.

namespace reach::game {

class ITask {
 public:
  virtual ~ITask() = default;

  // Whether the task is complete.
  virtual bool isTaskComplete() const = 0;
  virtual void SetIsTaskComplete(bool value) = 0;
  // The kind's own completion attempt, with the order check where it has one.
  virtual void Do_Task() = 0;
  // Complete unconditionally (the hand grab, when a tip is pinned here).
  virtual void Done_Task() = 0;
};

}  // namespace reach::game
