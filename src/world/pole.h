#pragma once
// A post the player touches: every entry of a collider tagged "Player" into
// its trigger completes it, calls the code callbacks subscribed to it and
// raises _OnEventComplete. There is no once-only guard.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event_list.h"

#include "player/interactable.h"

namespace reach::game {

class Pole : public Component, public Interactable {
 public:
  EventList<> _OnEventComplete;  // scene listeners, after the code callbacks

  // Code callbacks of a touch, called in the order subscribed. The id
  // unsubscribes; a callback capturing a component should pass it as owner.
  ListenerId SubscribeOnComplete(std::function<void()> callback);
  ListenerId SubscribeOnComplete(const Object& owner, std::function<void()> callback);
  void UnsubscribeOnComplete(ListenerId id);

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<Pole>& t);

 private:
  EventList<> OnComplete;  // code callbacks only; never set by the scene
};

}  // namespace reach::game
