/*
 * Plays the engine's voices through SDL. OpenSdlAudio starts SDL's audio and opens a device, whose
 * callback then asks for blocks of stereo floats on SDL's own thread. Each block is cleared, and
 * MixInto adds every unpaused voice to it and moves that voice's position on; ended voices are
 * dropped. The engine's calls change the same voice map from outside that thread, so they hold the
 * device lock while they touch it. WAV files are converted once and cached, before the lock is
 * taken.
 */
#include "app/window_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <SDL.h>

namespace reach::app {
namespace {

constexpr int kRate = 48000;
constexpr float kToneLevel = 0.2f;  // tones are test signals: keep them quiet
constexpr float kTwoPi = 6.28318530718f;

class SdlAudio final : public AudioBackend {
 public:
  SdlAudio() = default;
  ~SdlAudio() override {
    // Closing stops the callback before the voices it reads are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }
  // The device's callback needs this object, so it opens after construction.
  bool Open(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts for the hardware itself and Mix
    // can rely on stereo floats at kRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = SDL_GetError();
      return false;
    }
    // SDL opens devices paused; the callback runs only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes: 8192 bytes make 1024 frames.
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(2 * sizeof(float)));
  }

  void Start(AudioVoiceId id, const AudioClip& clip, float volume, bool loop) override {
    Voice v;
    v.mix.volume = volume;
    v.mix.loop = loop;
    v.mix.frequency = clip.frequency();
    if (!clip.isTone()) {
      // Loading and converting may be slow, so it happens before the lock; holding it would stall
      // the callback.
      v.samples = Samples(clip.loadedPath());
      if (!v.samples || v.samples->empty()) return;  // unreadable: stays silent
      v.mix.samples = v.samples->data();
      v.mix.sample_frames = v.samples->size() / 2;
    } else {
      v.tone_seconds = clip.length();
    }
    SDL_LockAudioDevice(device_);
    voices_[id] = std::move(v);
    SDL_UnlockAudioDevice(device_);
  }
  void Stop(AudioVoiceId id) override {
    SDL_LockAudioDevice(device_);
    voices_.erase(id);
    SDL_UnlockAudioDevice(device_);
  }
  void SetVolume(AudioVoiceId id, float volume) override {
    SDL_LockAudioDevice(device_);
    // An id may be gone already, as Mix erases ended voices by itself; then nothing changes.
    if (auto it = voices_.find(id); it != voices_.end()) it->second.mix.volume = volume;
    SDL_UnlockAudioDevice(device_);
  }
  void SetLoop(AudioVoiceId id, bool loop) override {
    SDL_LockAudioDevice(device_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.mix.loop = loop;
    SDL_UnlockAudioDevice(device_);
  }
  void SetPaused(AudioVoiceId id, bool paused) override {
    SDL_LockAudioDevice(device_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
    SDL_UnlockAudioDevice(device_);
  }
  void SetPan(AudioVoiceId id, float pan) override {
    SDL_LockAudioDevice(device_);
    if (auto it = voices_.find(id); it != voices_.end())
      it->second.mix.pan = std::clamp(pan, -1.0f, 1.0f);
    SDL_UnlockAudioDevice(device_);
  }

 private:
  struct Voice {
    MixVoice mix;
    // Owns the data mix.samples points into, so it must live as long as the voice.
    std::shared_ptr<const std::vector<float>> samples;
    float tone_seconds = 0;
    bool paused = false;
  };

  // Runs on SDL's audio thread, under the device lock.
  void Mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      // A paused voice skips MixInto, so its position stands still and it resumes where it
      // stopped.
      if (v.paused) {
        ++it;
        continue;
      }
      bool alive = MixInto(v.mix, out, frames, kRate);
      // MixInto never ends a tone, so its length is checked here, once per block. With 1024-frame
      // blocks, a 0.1 s tone (4800 frames) stops after the fifth, at 5120.
      if (!v.mix.samples && !v.mix.loop && v.mix.position >= v.tone_seconds) alive = false;
      it = alive ? std::next(it) : voices_.erase(it);
    }
  }

  // A WAV file converted once to stereo float at the output rate.
  std::shared_ptr<const std::vector<float>> Samples(const std::filesystem::path& path) {
    auto found = cache_.find(path.string());
    if (found != cache_.end()) return found->second;
    std::shared_ptr<std::vector<float>> samples;
    SDL_AudioSpec wav_format;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &wav_format, &data, &length)) {
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                            AUDIO_F32SYS, 2, kRate) >= 0) {
        // SDL converts in place, so the buffer must hold the largest intermediate size: 16-bit
        // mono at 48000 Hz grows fourfold.
        std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
        std::copy(data, data + length, buffer.begin());
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
          // len_cvt is set by the conversion; without one the size is still the file's own.
          const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
          samples = std::make_shared<std::vector<float>>(bytes / sizeof(float));
          std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(float));
        }
      }
      SDL_FreeWAV(data);
    }
    // A failed load is stored as null too, so a bad file isn't read again at each start.
    cache_[path.string()] = samples;
    return samples;
  }

  SDL_AudioDeviceID device_ = 0;
  std::map<AudioVoiceId, Voice> voices_;
  std::map<std::string, std::shared_ptr<std::vector<float>>> cache_;
};

}  // namespace

bool MixInto(MixVoice& v, float* out, int frames, int rate) {
  // Equal power: centred, both sides keep full level; hard right, left is silent.
  const float angle = (std::clamp(v.pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
  // Pan 0.5 gives left 0.54 and right 1.31, which the cap holds at 1.
  const float left = std::min(1.0f, std::cos(angle) * 1.41421356f) * v.volume;
  const float right = std::min(1.0f, std::sin(angle) * 1.41421356f) * v.volume;
  if (!v.samples) {
    const double dt = 1.0 / rate;
    for (int i = 0; i < frames; ++i) {
      // Only the fraction of the second enters the sine, which keeps the float argument small and
      // precise however long the tone plays.
      const float s = kToneLevel * std::sin(kTwoPi * v.frequency *
                                            static_cast<float>(std::fmod(v.position, 1.0)));
      out[2 * i] += s * left;
      out[2 * i + 1] += s * right;
      v.position += dt;
    }
    return true;
  }
  if (v.sample_frames == 0) return false;
  for (int i = 0; i < frames; ++i) {
    auto frame = static_cast<size_t>(v.position);
    if (frame >= v.sample_frames) {
      // Ending inside a block leaves the rest of `out` as it was.
      if (!v.loop) return false;
      v.position -= static_cast<double>(v.sample_frames);
      frame = static_cast<size_t>(v.position);
    }
    out[2 * i] += left * v.samples[2 * frame];
    out[2 * i + 1] += right * v.samples[2 * frame + 1];
    v.position += 1;
  }
  return true;
}

std::unique_ptr<AudioBackend> OpenSdlAudio(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto audio = std::make_unique<SdlAudio>();
  // The half-made object is destroyed here; its device id is still 0, so nothing is closed.
  if (!audio->Open(error)) return nullptr;
  return audio;
}

}  // namespace reach::app
