#pragma once
// The window's sound: an audio backend on SDL2. The engine decides what plays
// and until when; this only mixes the voices it is told about.

#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace reach::app {

// Opens the default output device; null (with the reason in `error`) when
// there is none, and the game stays silent.
std::unique_ptr<AudioBackend> OpenSdlAudio(std::string& error);

// Mixes `frames` stereo frames of one voice into `out` (interleaved, added
// to what is there). Tones are sines; sampled clips read `samples` (stereo,
// at the output rate). Returns false once a non-looping voice has ended.
struct MixVoice {
  const float* samples = nullptr;  // null for a tone
  size_t sample_frames = 0;
  float frequency = 440;
  double position = 0;  // frames (sampled) or seconds (tone) played so far
  float volume = 1;
  bool loop = false;
  float pan = 0;  // -1 left .. 1 right, equal power
};
bool MixInto(MixVoice& voice, float* out, int frames, int rate);

}  // namespace reach::app
