#pragma once
// A post the player's body must reach, in order: on completion the blue
// hand's line bends around the post's "Point" child.

#include "engine/physics/physics.h"

#include "level/game_manager.h"
#include "tasks/task.h"

namespace reach::game {

class TaskBody : public Task {
 public:
  static inline const std::string kPointName = "Point";

  int pointIndex = 0;            // index of the blue hand's line point this post occupies
  Ref<GameManager> gameManager;  // taken at start

  // Refuses out of order or when already done; otherwise bends the line.
  void Do_Task() override;
  void Reset_Task();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskBody>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const TaskBody& self, const GameObject& host, ContentCheck& out);

 private:
  void BendBlueHand();
};

}  // namespace reach::game
