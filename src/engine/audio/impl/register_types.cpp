/*
 * Registers the audio classes under the string names given here, and AudioSystem as a world
 * system, in the registry that the caller passes in.
 */
#include "engine/audio/register_types.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_button_sound.h"
#include "engine/audio/audio_footsteps.h"
#include "engine/core/registry.h"

namespace reach::audio {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<AudioClip>("AudioClip");
  registry.Add<ButtonSound>("ButtonSound");
  registry.Add<Footsteps>("Footsteps");
  registry.AddWorldSystem<AudioSystem>(90);
  registry.Add<AudioSource>("AudioSource");
}

}  // namespace reach::audio
