#pragma once
// A click sound for the Button on the same object: plays `clip` flat (not
// placed in the world) each time the button is clicked.

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace reach {

class ButtonSound final : public Component {
 public:
  Ref<AudioClip> clip;
  float volume = 0.5f;

  void Awake() override;

  static void Reflect(TypeBuilder<ButtonSound>& t);
};

}  // namespace reach
