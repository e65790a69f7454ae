/*
 * Passes the given name to the Text on the same object; without a Text the call does nothing.
 */
#include "ui/event_name.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_graphics.h"

namespace reach::game {

void EventName::SetEventName(std::string nameEvent) {
  if (Text* text = GetComponent<Text>()) text->SetText(std::move(nameEvent));
}

void EventName::Reflect(TypeBuilder<EventName>& t) {
  t.Method("SetEventName", &EventName::SetEventName);
}

}  // namespace reach::game
