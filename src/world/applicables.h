#pragma once
// Base of the interactable world pieces: when one starts, its object goes on
// the "Interactable" layer (so the view scanner's ray can find it) and then
// its Init hook runs.

#include "engine/core/component.h"

namespace reach::game {

class Applicables : public Component {
 public:
  ~Applicables() override = 0;  // only derived kinds exist

  // Runs once, from Start, after the layer is set.
  virtual void Init() {}

  void Start() override;

  static void Reflect(TypeBuilder<Applicables>& t);
};

}  // namespace reach::game
