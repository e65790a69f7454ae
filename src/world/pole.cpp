/*
 * Turns a player's entry into the trigger into calls to subscribers: OnTriggerEnter raises the
 * code callbacks, then the scene's listeners.
 */
#include "world/pole.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace reach::game {

ListenerId Pole::SubscribeOnComplete(std::function<void()> callback) {
  return OnComplete.AddListener(std::move(callback));
}

ListenerId Pole::SubscribeOnComplete(const Object& owner, std::function<void()> callback) {
  return OnComplete.AddListener(owner, std::move(callback));
}

void Pole::UnsubscribeOnComplete(ListenerId id) { OnComplete.RemoveListener(id); }

void Pole::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Set before either list is raised, so a listener that reads the flag already finds it true.
  actionComplete = true;
  OnComplete.Invoke();
  _OnEventComplete.Invoke();
}

void Pole::Reflect(TypeBuilder<Pole>& t) {
  t.Field("_OnEventComplete", &Pole::_OnEventComplete)
      .Field("isActionComplete", &Pole::actionComplete);
}

}  // namespace reach::game
