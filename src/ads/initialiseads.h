#pragma once
// The first scene's start-up: prepares adverts, then loads the next scene by
// build index.

#include "engine/core/component.h"

namespace reach::game {

class initialiseads : public Component {
 public:
  void Awake() override;
  void Start() override;

  static void Reflect(TypeBuilder<initialiseads>& t);
};

}  // namespace reach::game
