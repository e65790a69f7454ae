#pragma once
// A task a hand's tip completes by reaching it, in any order.

#include "engine/physics/physics.h"

#include "tasks/task.h"

namespace reach::game {

class TaskHand : public Task {
 public:
  void ResetTask();

  void Start() override;
  // Reacts only to a collider whose object carries a HandGrapper.
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskHand>& t);
};

}  // namespace reach::game
