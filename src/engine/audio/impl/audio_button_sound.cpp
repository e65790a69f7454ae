/*
 * Awake hooks a listener onto the Button beside this component; each click reads the clip, volume
 * and enabled state afresh and plays through the world's AudioSystem.
 */
#include "engine/audio/audio_button_sound.h"

#include "engine/core/world.h"
#include "engine/ui/ui_button.h"

namespace reach {

void ButtonSound::Reflect(TypeBuilder<ButtonSound>& t) {
  t.Field("clip", &ButtonSound::clip);
  t.Field("volume", &ButtonSound::volume);
}

void ButtonSound::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) return;
  // Skipped by the list once this component is gone.
  button->onClick().AddListener(*this, [this] {
    const AudioClip* c = clip.get();
    auto* audio = world().GetSystem<AudioSystem>();
    // The owner is this component, not an AudioSource, so Place keeps the voice centred at full
    // gain.
    if (c && audio && isActiveAndEnabled()) audio->Play(*c, volume, false, handle());
  });
}

}  // namespace reach
