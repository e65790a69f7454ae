/*
 * Turns collisions and trigger contacts alike into one path, Touched, which raises OnComplete now
 * or schedules it.
 */
#include "tasks/task_action.h"

#include "engine/core/game_object.h"

namespace reach::game {

void TaskAction::OnCollisionEnter(const Collision& collision) { Touched(collision.gameObject()); }

void TaskAction::OnTriggerEnter(Collider& other) { Touched(other.gameObject()); }

void TaskAction::Touched(const GameObject& other) {
  // The delayed branch comes first and never looks at the tag.
  if (Usedelay) {
    // Scheduled by name, so the string must stay in step with the method registered in Reflect.
    Invoke("CallOnComplete", duration);
  } else if (other.CompareTag(tagDetection)) {
    OnComplete.Invoke();
  }
}

void TaskAction::CallOnComplete() { OnComplete.Invoke(); }

void TaskAction::Reflect(TypeBuilder<TaskAction>& t) {
  t.Field("tagDetection", &TaskAction::tagDetection)
      .Field("Usedelay", &TaskAction::Usedelay)
      .Field("duration", &TaskAction::duration)
      .Field("OnComplete", &TaskAction::OnComplete)
      .Method("CallOnComplete", &TaskAction::CallOnComplete);
}

}  // namespace reach::game
