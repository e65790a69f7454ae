#pragma once
// Removes its own object `timer` seconds after each enabling. Every enable
// schedules another destruction; none is cancelled by disabling.

#include "engine/core/component.h"

namespace reach::game {

class Destoryer : public Component {
 public:
  float timer = 0;  // seconds from enabling to destruction

  void OnEnable() override;

  static void Reflect(TypeBuilder<Destoryer>& t);
};

}  // namespace reach::game
