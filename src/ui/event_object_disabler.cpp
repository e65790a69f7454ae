/*
 * Switches a list of objects together and skips empty references. Only disabling raises
 * OnDisables, after the loop, so its listeners run once every object has been told to go inactive.
 */
#include "ui/event_object_disabler.h"

namespace reach::game {

void EventObjectDisabler::EnableObjects() {
  for (const Ref<GameObject>& o : objs)
    if (o) o->SetActive(true);
}

void EventObjectDisabler::DisableObjects() {
  for (const Ref<GameObject>& o : objs)
    if (o) o->SetActive(false);
  OnDisables.Invoke();
}

void EventObjectDisabler::Reflect(TypeBuilder<EventObjectDisabler>& t) {
  t.Field("OnDisables", &EventObjectDisabler::OnDisables)
      .Field("objs", &EventObjectDisabler::objs)
      .Method("EnableObjects", &EventObjectDisabler::EnableObjects)
      .Method("DisableObjects", &EventObjectDisabler::DisableObjects);
}

}  // namespace reach::game
