#pragma once
// Shows an event chapter's name in the text on its own object.

#include <string>

#include "engine/core/component.h"

namespace reach::game {

class EventName : public Component {
 public:
  void SetEventName(std::string nameEvent);

  static void Reflect(TypeBuilder<EventName>& t);
};

}  // namespace reach::game
