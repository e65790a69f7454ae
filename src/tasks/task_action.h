#pragma once
// Raises OnComplete when something touches it: at once for the tag it looks
// for, or `duration` seconds after any contact when Usedelay is set. Each
// contact schedules its own call. Belongs to no sequence.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/physics/physics.h"

namespace reach::game {

class TaskAction : public Component {
 public:
  std::string tagDetection;  // checked only without the delay
  bool Usedelay = false;
  float duration = 0;  // seconds
  EventList<> OnComplete;

  void CallOnComplete();

  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<TaskAction>& t);

 private:
  void Touched(const GameObject& other);
};

}  // namespace reach::game
